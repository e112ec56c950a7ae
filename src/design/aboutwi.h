// The About window AboutTavlin: its controls (as plain objects) and its two handlers. The link
// field can be selected and copied but not changed: every edit is undone at once.
#pragma once

#include <functional>

#include "design/control.h"
#include "design/layout.h"

namespace tavlin {

class AboutTavlin {
 public:
  // Builds the window: the controls of the layout with their initial values, then the window
  // open, which puts the maker's address into the link field.
  AboutTavlin();
  AboutTavlin(const AboutTavlin&) = delete;
  AboutTavlin& operator=(const AboutTavlin&) = delete;

  ControlModel ui;
  const WindowLayout& layout() const { return layout_; }

  void Event_Open();
  // Writes the address back and selects it (up to its first 99 characters). Writing the same
  // text again raises no further change, so the handler does not repeat itself.
  void TextField1_TextChange(Control& field);
  // "Close": the desktop program closes the window through onClose.
  void CloseAboutPB_Action();
  std::function<void()> onClose;

 private:
  WindowLayout layout_;
};

}  // namespace tavlin
