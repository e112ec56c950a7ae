/*
 * Creates the program's windows as LayoutWindows over their models. The options and About windows
 * own a fresh model through a shared pointer, and that model's onClose closes its window.
 */
#include "app/windows.h"

#include <QPointer>

namespace tavlin::app {

LayoutWindow* CreateDesignWindow(KbdCalcWI& design) {
  return new LayoutWindow(design.layout(), design.ui);
}

LayoutWindow* CreateOptionsWindow(KbdCalcWI& design) {
  auto options = std::make_shared<CodeGeneratorWI>(design);
  auto* window = new LayoutWindow(options->layout(), options->ui, options);
  // The guard turns null once the window is deleted, so a later onClose does nothing.
  QPointer<LayoutWindow> guard(window);
  options->onClose = [guard] {
    if (guard != nullptr) guard->close();
  };
  return window;
}

LayoutWindow* CreateAboutWindow() {
  auto about = std::make_shared<AboutTavlin>();
  auto* window = new LayoutWindow(about->layout(), about->ui, about);
  QPointer<LayoutWindow> guard(window);
  about->onClose = [guard] {
    if (guard != nullptr) guard->close();
  };
  return window;
}

}  // namespace tavlin::app
