#include "host/HostGuiApplication.h"

#include "platform/spool/PrintObject.h"

namespace labelplu::host {

HostGuiApplication::HostGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 3;
  static char program[] = "labelhost";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {program, platformOption, offscreen, nullptr};
  m_app = std::make_unique<QGuiApplication>(argc, argv);
}

HostGuiApplication::~HostGuiApplication() {
  if (m_app) spool::PrintObject::ReleaseInstance();
}

}  // namespace labelplu::host
