// The control model: the controls of a window as plain objects, addressed by name and index.
// A view (the desktop program) mirrors the model through change notifications and turns user
// edits back into the model's events; the logic never sees a widget.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlin {

enum class ControlKind {
  Label,
  TextField,
  PushButton,
  PopupMenu,
  RadioButton,
  CheckBox,
  GroupBox,
  ComboBox,
  Line,
  Canvas,
};

// The backdrop of a key canvas. One value per picture name stands in for the shared picture
// object, so pictures compare by identity.
enum class Picture { None, qqqqq, KeySwitch, KeySwitchHiLite };

// The image file a picture is stored in ("qqqqq.bmp", ...); empty for Picture::None.
std::string_view PictureFileName(Picture picture);
// The picture's name as the state dump writes it ("qqqqq", "KeySwitch", "KeySwitchHiLite").
std::string_view PictureName(Picture picture);

enum class Align { Left, Center, Right };
enum class MouseCursor { Standard, Wait };

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGrey{153, 153, 153};  // resistor values that no longer match the inputs
inline constexpr Rgb kLadderRed{190, 38, 30};

struct Control {
  ControlKind kind = ControlKind::Label;
  std::string name;
  int index = -1;  // position in its control array, -1 for a single control

  // Geometry in points from the top-left corner of the window's content area.
  int left = 0, top = 0, width = 0, height = 0;
  // Lines only: from (x1, y1) to (x2, y2); left/top/width/height hold their bounding box.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int lineWidth = 1;

  // Containment: the group box or canvas this control sits in (empty: the window).
  std::string parent;
  int parentIndex = -1;

  std::string text;  // field text, or caption of labels, buttons, check boxes and group boxes
  Rgb textColor = kBlack;
  bool hasBackColor = false;
  Rgb backColor = kWhite;
  bool visible = true;
  bool enabled = true;
  Picture picture = Picture::None;
  std::int64_t selStart = 0;
  std::int64_t selLength = 0;
  bool focusRing = false;
  bool value = false;             // radio buttons and check boxes
  int row = -1;                   // selected row of popup menus and combo boxes
  std::vector<std::string> rows;  // rows of popup menus and combo boxes
  MouseCursor cursor = MouseCursor::Standard;

  // Appearance, fixed by the layout.
  int fontSize = 0;  // points; 0 = the system size
  Align alignment = Align::Left;
  bool border = true;
  bool readOnly = false;
  bool multiline = false;
  std::string placeholder;
  std::string tooltip;
  bool isDefault = false;  // the window's default button (Return presses it)
  bool isCancel = false;   // the window's cancel button (Escape presses it)
  bool tabStop = true;     // reached by the Tab key

  // "NAME" for a single control, "NAME(i)" for an array member.
  std::string id() const;
};

// What a change notification is about.
enum class ControlProperty {
  Text,
  TextColor,
  Visible,
  Enabled,
  Picture,
  Selection,
  FocusRing,
  Value,
  Row,
  Cursor,
};

// Events that controls raise into their window's handlers.
enum class ControlEvent { Open, TextChange, Action, Change, MouseDown };

class ControlModel {
 public:
  using Observer = std::function<void(const Control&, ControlProperty)>;
  using Handler = std::function<void(Control&)>;
  // Mouse-down handler: control, click position, whether the press is a contextual click.
  using MouseHandler = std::function<bool(Control&, int x, int y, bool contextual)>;

  ControlModel() = default;
  ControlModel(const ControlModel&) = delete;
  ControlModel& operator=(const ControlModel&) = delete;

  // Adds a control (while the window is built). Controls keep their address for the model's
  // life. Throws std::invalid_argument when the name and index are taken already.
  Control& add(Control control);

  // Lookup by name and index; `at` throws std::out_of_range for an unknown control.
  Control* find(std::string_view name, int index = -1);
  const Control* find(std::string_view name, int index = -1) const;
  Control& at(std::string_view name, int index = -1);
  const Control& at(std::string_view name, int index = -1) const;
  // Parses "NAME" or "NAME(i)" and looks it up; nullptr when unknown or malformed.
  Control* findById(std::string_view id);
  // All controls in the order they were added.
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // The number of members of a control array (0 when there is none of that name).
  int arraySize(std::string_view name) const;

  // Handlers. Attached to every control of that name (all members of an array). A control's
  // events are raised only once its handlers are enabled (enableEvents), so applying initial
  // values raises nothing.
  void on(std::string_view name, ControlEvent event, Handler handler);
  void onMouseDown(std::string_view name, MouseHandler handler);
  void enableEvents();
  bool eventsEnabled() const { return eventsEnabled_; }

  // While one lives, the model raises no events; observers are still told of every change, so
  // a view shows what is set. For putting a whole saved state into the controls at once
  // without running their handlers.
  class PausedEvents {
   public:
    explicit PausedEvents(ControlModel& model) : model_(model), was_(model.eventsEnabled_) {
      model_.eventsEnabled_ = false;
    }
    ~PausedEvents() { model_.eventsEnabled_ = was_; }
    PausedEvents(const PausedEvents&) = delete;
    PausedEvents& operator=(const PausedEvents&) = delete;

   private:
    ControlModel& model_;
    bool was_;
  };
  // Runs the Open handlers of all controls, in the order the controls were added.
  void raiseOpen();

  // Change notifications for a view. Returns a token for unsubscribe.
  int subscribe(Observer observer);
  void unsubscribe(int token);

  // User actions (edit, type, pick, choose, press, click, mouseDown) are announced to action
  // watchers before (true) and after (false); only the outermost one: whatever the handlers of
  // an action change belongs to that action. For an undo history. Returns a token for
  // unwatchActions.
  using ActionWatcher = std::function<void(bool begins)>;
  int watchActions(ActionWatcher watcher);
  void unwatchActions(int token);

  // Setters. Each one changes the property only when the value differs, then notifies the
  // observers. A text change of a text field raises TextChange, of a combo box Change; a row
  // change of a popup menu raises Change (a combo box row change sets its text to that row's
  // text and raises Change once); turning a radio button on turns the other radio buttons of
  // its container off and raises Action on the one turned on.
  void setText(Control& c, std::string text);
  void setTextColor(Control& c, Rgb color);
  void setVisible(Control& c, bool visible);
  void setEnabled(Control& c, bool enabled);
  void setPicture(Control& c, Picture picture);
  void setSelection(Control& c, std::int64_t start, std::int64_t length);
  void setFocusRing(Control& c, bool on);
  void setValue(Control& c, bool value);
  void setRow(Control& c, int row);
  void setCursor(Control& c, MouseCursor cursor);

  // User edits. Each raises its event once, also when nothing changes: a user who retypes the
  // same text, picks the row a popup already shows or turns on the radio button that is on
  // asks for it again (the series popup then sets its tolerance again, say).
  // Types a whole new text into a text field or combo box: TextChange (combo box: Change).
  void type(Control& c, std::string text);
  // A user's edit of a text field's (or a combo box's) text in a view: as setText, it raises
  // the event only when the text changes, and it is announced as a user action.
  void edit(Control& c, std::string text);
  // Picks a row of a popup menu or combo box: Change (a combo box also takes the row's text).
  void pick(Control& c, int row);
  // Turns a radio button on: Action.
  void choose(Control& c);

  // User actions that are not property changes.
  // Presses a push button: raises Action when it is enabled; returns whether it was.
  bool press(Control& c);
  // Clicks a check box: flips its value and raises Action.
  void click(Control& c);
  // A mouse press on a canvas: raises MouseDown.
  bool mouseDown(Control& c, int x, int y, bool contextual);

 private:
  void notify(const Control& c, ControlProperty property);
  void raise(Control& c, ControlEvent event);

  // Announces the outermost user action to the watchers while it lives.
  class UserAction {
   public:
    explicit UserAction(ControlModel& model);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

   private:
    ControlModel& model_;
  };
  void announce(bool begins);

  struct HandlerEntry {
    std::string name;
    ControlEvent event;
    Handler handler;
  };
  std::vector<std::unique_ptr<Control>> controls_;
  std::unordered_map<std::string, std::vector<Control*>> byName_;
  std::vector<HandlerEntry> handlers_;
  std::vector<std::pair<std::string, MouseHandler>> mouseHandlers_;
  std::vector<std::pair<int, Observer>> observers_;
  std::vector<std::pair<int, ActionWatcher>> actionWatchers_;
  int actionDepth_ = 0;
  int nextToken_ = 1;
  bool eventsEnabled_ = false;
};

}  // namespace tavlin
