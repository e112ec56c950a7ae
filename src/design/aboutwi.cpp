/*
 * Builds the About window from its layout and wires its two handlers. The link field always shows
 * the maker's address: any edit is overwritten and the text selected again.
 */
#include "design/aboutwi.h"

#include <string>

#include "model/appinfo.h"

namespace tavlin {

AboutTavlin::AboutTavlin() : layout_(AboutTavlinLayout()) {
  BuildControls(layout_, ui);
  ui.on("TextField1", ControlEvent::TextChange,
        [this](Control& field) { TextField1_TextChange(field); });
  ui.on("CloseAboutPB", ControlEvent::Action, [this](Control&) { CloseAboutPB_Action(); });
  ui.enableEvents();
  ui.raiseOpen();
  Event_Open();
}

void AboutTavlin::Event_Open() {
  ui.setText(ui.at("TextField1"), std::string(kMakerAddress));
}

void AboutTavlin::CloseAboutPB_Action() {
  // onClose may be empty, and then Close does nothing.
  if (onClose) onClose();
}

void AboutTavlin::TextField1_TextChange(Control& field) {
  ui.setText(field, std::string(kMakerAddress));
  ui.setSelection(field, 0, 99);
}

}  // namespace tavlin
