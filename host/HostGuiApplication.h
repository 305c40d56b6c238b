// labelplu host: a Qt application object for the work labelhost does with
// the label library in its own process (the template check, render).
//
// Fonts, text measurement and painting need a QGuiApplication. labelhost has
// none of its own: one is made on Qt's offscreen platform (never on a
// display) while this object lives, and removed before the plug-in makes
// the application it prints with. When the process already has an
// application object, nothing is made or removed.
//
// Threads: the main thread.
#ifndef LABELPLU_HOST_HOSTGUIAPPLICATION_H
#define LABELPLU_HOST_HOSTGUIAPPLICATION_H

#include <QGuiApplication>

#include <memory>

namespace labelplu::host {

class HostGuiApplication {
 public:
  HostGuiApplication();
  // Releases this process's print object (not the plug-in's) before the
  // application it was made with, when this object made the application.
  ~HostGuiApplication();
  HostGuiApplication(const HostGuiApplication&) = delete;
  HostGuiApplication& operator=(const HostGuiApplication&) = delete;

 private:
  std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace labelplu::host

#endif  // LABELPLU_HOST_HOSTGUIAPPLICATION_H
