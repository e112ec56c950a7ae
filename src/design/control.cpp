/*
 * Holds a window's controls as plain objects and turns property changes and user edits into
 * notifications and events. Controls live behind unique_ptr, so the pointers in the name index
 * stay valid as more are added. Setters change a property only when it differs, tell the
 * observers, then raise the matching event. Events reach handlers only after enableEvents and
 * outside a PausedEvents. User edits wrap themselves in a UserAction, so watchers hear one begin
 * and one end per outermost action, however many setters and handlers run inside it.
 */
#include "design/control.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace tavlin {

// Picture::None falls out of the switch and returns an empty view, as PictureName does below.
std::string_view PictureFileName(Picture picture) {
  switch (picture) {
    case Picture::qqqqq:
      return "qqqqq.bmp";
    case Picture::KeySwitch:
      return "KeySwitch.bmp";
    case Picture::KeySwitchHiLite:
      return "KeySwitchHiLite.bmp";
    case Picture::None:
      break;
  }
  return {};
}

std::string_view PictureName(Picture picture) {
  switch (picture) {
    case Picture::qqqqq:
      return "qqqqq";
    case Picture::KeySwitch:
      return "KeySwitch";
    case Picture::KeySwitchHiLite:
      return "KeySwitchHiLite";
    case Picture::None:
      break;
  }
  return {};
}

// For example, name "HiSideREF" with index 2 gives "HiSideREF(2)", and with index -1 just
// "HiSideREF".
std::string Control::id() const {
  if (index < 0) return name;
  return name + "(" + std::to_string(index) + ")";
}

// The duplicate test goes through find, so a name with index -1 and the same name with index 0 can
// both be added.
Control& ControlModel::add(Control control) {
  if (find(control.name, control.index) != nullptr) {
    throw std::invalid_argument("duplicate control " + control.id());
  }
  controls_.push_back(std::make_unique<Control>(std::move(control)));
  Control& added = *controls_.back();
  byName_[added.name].push_back(&added);
  return added;
}

// Searches only the controls of that name; index -1 matches a single control, never an array
// member.
Control* ControlModel::find(std::string_view name, int index) {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (Control* c : it->second) {
    if (c->index == index) return c;
  }
  return nullptr;
}

const Control* ControlModel::find(std::string_view name, int index) const {
  return const_cast<ControlModel*>(this)->find(name, index);
}

Control& ControlModel::at(std::string_view name, int index) {
  Control* c = find(name, index);
  if (c == nullptr) {
    throw std::out_of_range("no control " + std::string(name) +
                            (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
  }
  return *c;
}

const Control& ControlModel::at(std::string_view name, int index) const {
  return const_cast<ControlModel*>(this)->at(name, index);
}

// The length test requires at least one digit and the closing parenthesis: "HiSideREF(3)" finds
// index 3, while "X()", "(3)", "X(-1)" and "X(3a)" all give nullptr.
Control* ControlModel::findById(std::string_view id) {
  const auto open = id.find('(');
  if (open == std::string_view::npos) return find(id, -1);
  if (open == 0 || id.size() < open + 3 || id.back() != ')') return nullptr;
  const std::string_view digits = id.substr(open + 1, id.size() - open - 2);
  int index = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
  return find(id.substr(0, open), index);
}

// Only members with an index of 0 or more are counted, so a single control of that name adds
// nothing.
int ControlModel::arraySize(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return 0;
  int count = 0;
  for (const Control* c : it->second) {
    if (c->index >= 0) ++count;
  }
  return count;
}

// Several handlers may share a name and event; raise calls them in the order they were attached.
void ControlModel::on(std::string_view name, ControlEvent event, Handler handler) {
  handlers_.push_back({std::string(name), event, std::move(handler)});
}

void ControlModel::onMouseDown(std::string_view name, MouseHandler handler) {
  mouseHandlers_.emplace_back(std::string(name), std::move(handler));
}

void ControlModel::enableEvents() {
  eventsEnabled_ = true;
}

// Goes through raise, so before enableEvents or under PausedEvents no Open handler runs.
void ControlModel::raiseOpen() {
  for (const auto& c : controls_) raise(*c, ControlEvent::Open);
}

// Observers and action watchers draw from the same counter, so a token is unique across both
// lists; the first one is 1.
int ControlModel::subscribe(Observer observer) {
  observers_.emplace_back(nextToken_, std::move(observer));
  return nextToken_++;
}

void ControlModel::unsubscribe(int token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

int ControlModel::watchActions(ActionWatcher watcher) {
  actionWatchers_.emplace_back(nextToken_, std::move(watcher));
  return nextToken_++;
}

void ControlModel::unwatchActions(int token) {
  std::erase_if(actionWatchers_, [token](const auto& entry) { return entry.first == token; });
}

// Nested actions only deepen the count: pick calls type, the depth goes 1 then 2, and only the
// outer one announces begin and end.
ControlModel::UserAction::UserAction(ControlModel& model) : model_(model) {
  if (model_.actionDepth_++ == 0) model_.announce(true);
}

ControlModel::UserAction::~UserAction() {
  if (--model_.actionDepth_ == 0) model_.announce(false);
}

void ControlModel::announce(bool begins) {
  if (actionWatchers_.empty()) return;
  // A copy: a watcher may stop watching while being told.
  const auto watchers = actionWatchers_;
  for (const auto& [token, watcher] : watchers) watcher(begins);
}

void ControlModel::notify(const Control& c, ControlProperty property) {
  // A copy: an observer may unsubscribe while being notified.
  const auto observers = observers_;
  for (const auto& [token, observer] : observers) observer(c, property);
}

// Handlers match by name, so every member of an array shares them; the control passed in tells the
// handler which index raised the event.
void ControlModel::raise(Control& c, ControlEvent event) {
  if (!eventsEnabled_) return;
  for (const auto& entry : handlers_) {
    if (entry.event == event && entry.name == c.name) entry.handler(c);
  }
}

// Observers are notified before the event is raised, so a view already shows the new text when the
// handlers run.
void ControlModel::setText(Control& c, std::string text) {
  if (c.text == text) return;
  c.text = std::move(text);
  notify(c, ControlProperty::Text);
  if (c.kind == ControlKind::TextField) raise(c, ControlEvent::TextChange);
  if (c.kind == ControlKind::ComboBox) raise(c, ControlEvent::Change);
}

void ControlModel::edit(Control& c, std::string text) {
  const UserAction action(*this);
  setText(c, std::move(text));
}

// When the text differs, setText raises the event; otherwise it is raised here, so it fires
// exactly once either way. Other control kinds get no event.
void ControlModel::type(Control& c, std::string text) {
  const UserAction action(*this);
  if (c.text != text) {
    setText(c, std::move(text));
    return;
  }
  if (c.kind == ControlKind::TextField) raise(c, ControlEvent::TextChange);
  if (c.kind == ControlKind::ComboBox) raise(c, ControlEvent::Change);
}

// An out-of-range row becomes -1. For a combo box, row -1 only clears the selection and raises
// nothing. A popup whose row changes raises Change in setRow, and one whose row stays the same
// raises it at the end.
void ControlModel::pick(Control& c, int row) {
  const UserAction action(*this);
  if (row < -1 || row >= static_cast<int>(c.rows.size())) row = -1;
  if (c.kind == ControlKind::ComboBox) {
    // The row's text is the one change; a row whose text is already shown raises it anyway.
    if (c.row != row) {
      c.row = row;
      notify(c, ControlProperty::Row);
    }
    if (row >= 0) type(c, c.rows[static_cast<std::size_t>(row)]);
    return;
  }
  if (c.row != row) {
    setRow(c, row);
    return;
  }
  if (c.kind == ControlKind::PopupMenu) raise(c, ControlEvent::Change);
}

// For an off radio button, setValue raises Action; for one already on, it is raised here. An off
// check box is only turned on, with no event.
void ControlModel::choose(Control& c) {
  const UserAction action(*this);
  if (!c.value) {
    setValue(c, true);
    return;
  }
  if (c.kind == ControlKind::RadioButton) raise(c, ControlEvent::Action);
}

void ControlModel::setTextColor(Control& c, Rgb color) {
  if (c.textColor == color) return;
  c.textColor = color;
  notify(c, ControlProperty::TextColor);
}

void ControlModel::setVisible(Control& c, bool visible) {
  if (c.visible == visible) return;
  c.visible = visible;
  notify(c, ControlProperty::Visible);
}

void ControlModel::setEnabled(Control& c, bool enabled) {
  if (c.enabled == enabled) return;
  c.enabled = enabled;
  notify(c, ControlProperty::Enabled);
}

void ControlModel::setPicture(Control& c, Picture picture) {
  if (c.picture == picture) return;
  c.picture = picture;
  notify(c, ControlProperty::Picture);
}

void ControlModel::setSelection(Control& c, std::int64_t start, std::int64_t length) {
  if (c.selStart == start && c.selLength == length) return;
  c.selStart = start;
  c.selLength = length;
  notify(c, ControlProperty::Selection);
}

void ControlModel::setFocusRing(Control& c, bool on) {
  if (c.focusRing == on) return;
  c.focusRing = on;
  notify(c, ControlProperty::FocusRing);
}

// Others are turned off before this one is turned on, so observers never see two buttons of one
// container on. The buttons turned off are notified but raise no event.
void ControlModel::setValue(Control& c, bool value) {
  if (c.value == value) return;
  if (c.kind == ControlKind::RadioButton && value) {
    // Radio buttons of one container exclude each other.
    for (const auto& other : controls_) {
      if (other.get() != &c && other->kind == ControlKind::RadioButton &&
          other->parent == c.parent && other->parentIndex == c.parentIndex && other->value) {
        other->value = false;
        notify(*other, ControlProperty::Value);
      }
    }
  }
  c.value = value;
  notify(c, ControlProperty::Value);
  if (c.kind == ControlKind::RadioButton && value) raise(c, ControlEvent::Action);
}

// A combo box raises Change only through setText, so picking a row whose text is already shown
// raises nothing here.
void ControlModel::setRow(Control& c, int row) {
  if (row < -1 || row >= static_cast<int>(c.rows.size())) row = -1;
  if (c.row == row) return;
  c.row = row;
  notify(c, ControlProperty::Row);
  if (c.kind == ControlKind::PopupMenu) raise(c, ControlEvent::Change);
  if (c.kind == ControlKind::ComboBox && row >= 0) {
    setText(c, c.rows[static_cast<std::size_t>(row)]);
  }
}

void ControlModel::setCursor(Control& c, MouseCursor cursor) {
  if (c.cursor == cursor) return;
  c.cursor = cursor;
  notify(c, ControlProperty::Cursor);
}

// A disabled button returns before the UserAction begins, so watchers hear nothing of it.
bool ControlModel::press(Control& c) {
  if (!c.enabled) return false;
  const UserAction action(*this);
  raise(c, ControlEvent::Action);
  return true;
}

// Flips and raises Action for any control kind, and notifies even though the value always changes.
void ControlModel::click(Control& c) {
  const UserAction action(*this);
  c.value = !c.value;
  notify(c, ControlProperty::Value);
  raise(c, ControlEvent::Action);
}

// Every handler of the name runs even after one has claimed the press, because the handler is
// called before claimed is or-ed in.
bool ControlModel::mouseDown(Control& c, int x, int y, bool contextual) {
  if (!eventsEnabled_) return false;
  const UserAction action(*this);
  bool claimed = false;
  for (const auto& [name, handler] : mouseHandlers_) {
    if (name == c.name) claimed = handler(c, x, y, contextual) || claimed;
  }
  return claimed;
}

}  // namespace tavlin
