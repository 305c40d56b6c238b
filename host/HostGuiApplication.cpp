#include "host/HostGuiApplication.h"

#include "platform/spool/PrintObject.h"

namespace labelplu::host {

HostGuiApplication::HostGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // The application keeps argc and argv for its life and takes the options
  // it knows out of them, so they are filled afresh for every application
  // a run makes.
  static char program[] = "labelhost";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  static int argc = 0;
  static char* argv[4] = {};
  argc = 3;
  argv[0] = program;
  argv[1] = platformOption;
  argv[2] = offscreen;
  argv[3] = nullptr;
  m_app = std::make_unique<QGuiApplication>(argc, argv);
}

HostGuiApplication::~HostGuiApplication() {
  if (m_app) spool::PrintObject::ReleaseInstance();
}

}  // namespace labelplu::host
