// The layouts of the three windows as tables of control descriptions. Single controls are
// literal rows; only the control arrays and the regular parts of the ladder drawing are made by
// loops, from the placement rules of the grid.
#include "design/layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "model/appinfo.h"

namespace tavlin {

namespace {

Control Make(ControlKind kind, std::string name, int left, int top, int width, int height,
             std::string text = {}) {
  Control c;
  c.kind = kind;
  c.name = std::move(name);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.text = std::move(text);
  return c;
}

Control Label(std::string name, int left, int top, int width, int height, std::string text,
              Align align = Align::Left) {
  Control c = Make(ControlKind::Label, std::move(name), left, top, width, height, std::move(text));
  c.alignment = align;
  return c;
}

Control Field(std::string name, int left, int top, int width, int height, std::string text = {}) {
  return Make(ControlKind::TextField, std::move(name), left, top, width, height, std::move(text));
}

// A read-only output field without border; it shows results and is skipped by the Tab key.
Control OutputField(std::string name, int left, int top, int width, int height) {
  Control c = Field(std::move(name), left, top, width, height);
  c.readOnly = true;
  c.border = false;
  c.tabStop = false;
  return c;
}

Control Button(std::string name, int left, int top, int width, int height, std::string caption) {
  return Make(ControlKind::PushButton, std::move(name), left, top, width, height,
              std::move(caption));
}

Control Radio(std::string name, std::string group, int left, int top, int width, int height,
              std::string caption, bool on) {
  Control c =
      Make(ControlKind::RadioButton, std::move(name), left, top, width, height, std::move(caption));
  c.parent = std::move(group);
  c.value = on;
  return c;
}

Control Group(std::string name, int left, int top, int width, int height, std::string caption) {
  return Make(ControlKind::GroupBox, std::move(name), left, top, width, height, std::move(caption));
}

// A line of the ladder drawing. Its box covers every point the stroke paints, so it is one
// stroke width larger than the distance between the end points.
Control Line(std::string name, int x1, int y1, int x2, int y2) {
  Control c;
  c.kind = ControlKind::Line;
  c.name = std::move(name);
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.lineWidth = 1;
  c.left = std::min(x1, x2);
  c.top = std::min(y1, y2);
  c.width = std::abs(x2 - x1) + c.lineWidth;
  c.height = std::abs(y2 - y1) + c.lineWidth;
  c.textColor = kLadderRed;
  return c;
}

Control Indexed(Control c, int index) {
  c.index = index;
  return c;
}

// Both combo boxes of the options window offer these C types; "char" is selected at start.
const std::vector<std::string>& CTypeRows() {
  static const std::vector<std::string> rows = {"char",  "unsigned char", "int",   "unsigned int",
                                                "uint8", "uint16",        "uint24"};
  return rows;
}

Control TypeCombo(std::string name, int left, int top, int width, int height) {
  Control c = Make(ControlKind::ComboBox, std::move(name), left, top, width, height);
  c.rows = CTypeRows();
  c.row = 0;
  c.text = c.rows.front();
  return c;
}

// The key grid: 8 x 8 canvases of 70 x 40 with a 68-point column pitch (neighbours overlap by
// two points) and a 40-point line pitch; position k sits in column k mod 8, line k div 8.
constexpr int kKeyLeft = 137;
constexpr int kKeyTop = 190;
constexpr int kKeyPitchX = 68;
constexpr int kKeyPitchY = 40;

bool IsStartKey(int k) {
  return k == 40 || k == 41 || k == 48 || k == 49 || k == 56 || k == 57;
}

// A window with close and minimise buttons and neither maximise nor full screen, as all three
// windows have.
WindowLayout Window(std::string className, std::string title, int width, int height,
                    bool resizable) {
  WindowLayout w;
  w.className = std::move(className);
  w.title = std::move(title);
  w.width = width;
  w.height = height;
  w.resizable = resizable;
  return w;
}

}  // namespace

WindowLayout KbdCalcWILayout() {
  WindowLayout w = Window("KbdCalcWI", "Tavlin Keyboard Calculator", 765, 569, false);
  auto& v = w.controls;
  auto add = [&v](Control c) -> Control& { return v.emplace_back(std::move(c)); };

  // Input block, left: key switch and matrix size.
  add(Label("ContactResistance", 6, 17, 130, 20, "Contact resistance", Align::Right));
  add(Field("ContactREF", 139, 16, 37, 22, "5")).placeholder =
      "Maximum resistance of the key switch.";
  add(Label("Ohm1", 179, 18, 19, 20, "Ω"));
  add(Label("StaticText7", 59, 43, 77, 20, "Columns:", Align::Right));
  add(Field("NumColEF", 139, 42, 25, 22, "2"));
  add(Label("StaticText8", 82, 70, 48, 20, "Rows:", Align::Right));
  add(Field("NumRowEF", 140, 69, 25, 22, "3"));

  // Input block, middle: A/D converter.
  add(Label("StaticText1", 200, 18, 114, 20, "A/D resolution:", Align::Right));
  add(Field("ADResEF", 317, 17, 45, 22));
  add(Label("StaticText4", 365, 18, 38, 20, "bits"));
  add(Label("StaticText2", 200, 45, 114, 20, "A/D accuracy  ±:", Align::Right));
  add(Field("ADAccEF", 317, 44, 45, 22));
  add(Label("StaticText5", 365, 45, 51, 20, "counts"));
  add(Label("StaticText3", 180, 72, 134, 20, "A/D max input imp:", Align::Right));
  add(Field("ADMaxImpEF", 317, 71, 80, 22));
  add(Label("Ohm2", 400, 72, 19, 20, "Ω"));

  // Input block, right: resistor series, tolerance and temperature.
  add(Label("StaticText16", 463, 19, 52, 20, "E Series", Align::Right));
  {
    Control& series = add(Make(ControlKind::PopupMenu, "SeriesPU", 520, 18, 80, 20));
    series.rows = {"E6", "E12", "E24", "E48", "E96", "E192"};
    series.row = 4;
  }
  add(Field("RPercent", 619, 17, 36, 22, "1"));
  add(Label("StaticText12", 658, 18, 21, 20, "%"));
  add(Label("StaticText19", 431, 45, 137, 20, "Temperature Range:", Align::Right));
  add(Field("TempMaxEF", 570, 44, 45, 22, "40"));
  add(Label("StaticText20", 617, 46, 27, 20, "to", Align::Center));
  add(Field("TempMinEF", 644, 43, 45, 22, "10"));
  add(Label("StaticText21", 691, 45, 38, 20, "°C"));
  add(Label("StaticText9", 450, 71, 162, 20, "Temperature coefficient", Align::Right));
  add(Field("RTempCoEF", 614, 71, 39, 22, "100"));
  add(Label("StaticText17", 654, 72, 60, 20, "ppm/°C"));

  // Command row.
  add(Button("CheckPB", 38, 98, 80, 20, "Check")).isDefault = true;
  {
    Control& find = add(Button("PushButton1", 140, 98, 179, 20, "Find Resistor Values"));
    find.enabled = false;
    find.tooltip = "You must fill in Rows, Columns, and A/D specifications to find resistor values";
  }
  add(Button("GenCodePB", 341, 98, 114, 20, "Generate Code")).enabled = false;
  add(Group("OptimizeGB", 466, 94, 281, 60, "Optimize for:"));
  add(Radio("MinNumValRB", "OptimizeGB", 469, 112, 266, 20, "Minimum number of values", true));
  add(Radio("MaxDistRB", "OptimizeGB", 469, 131, 283, 20, "Enhanced distinction between keys",
            false));

  // Inspection line.
  add(Label("StaticText14", 0, 131, 105, 20, "Voltage to A/D:", Align::Right));
  add(OutputField("ADOutputVoltageEF", 107, 130, 73, 22));
  add(Label("StaticText15", 186, 131, 83, 20, "A/D counts:", Align::Right));
  add(OutputField("ADCntMinEF", 272, 130, 58, 22));
  add(Label("StaticText22", 327, 131, 27, 20, "to", Align::Center));
  add(OutputField("ADCntMaxEF", 349, 130, 59, 22));
  add(Make(ControlKind::CheckBox, "ADHexCB", 412, 131, 50, 20, "Hex"));

  // Ladder area, single controls.
  add(Label("StaticText13", 12, 163, 36, 20, "Vref", Align::Right));
  add(Field("EVoltageEF", 49, 162, 38, 22, "3.3"));
  add(Label("StaticText23", 71, 530, 66, 20, "A/D delta"));
  {
    Control& delta = add(Field("DeltaEF", 135, 529, 85, 22));
    delta.border = false;
    delta.tooltip = "This shows the worst case difference between the last two key presses.";
  }
  {
    Control& warnings = add(Label("WarningsST", 232, 520, 526, 39, ""));
    warnings.multiline = true;
    warnings.fontSize = 11;
    warnings.textColor = kRed;
  }
  add(Label("WorstST", 23, 304, 36, 20, "Untitled")).visible = false;

  // Key grid: the canvases first, as they contain the name fields.
  for (int k = 0; k < 64; ++k) {
    Control& key = add(Indexed(Make(ControlKind::Canvas, "KeyCA", kKeyLeft + kKeyPitchX * (k % 8),
                                    kKeyTop + kKeyPitchY * (k / 8), 70, 40),
                               k));
    key.picture = IsStartKey(k) ? Picture::KeySwitch : Picture::qqqqq;
    key.tabStop = false;
  }
  // Key names: one point right of their canvas's left edge, level with its top; given in
  // window coordinates like every other control. Fields 39 and 55 are wider.
  for (int k = 0; k < 64; ++k) {
    const int width = (k == 39 || k == 55) ? 55 : 51;
    Control& name = add(Indexed(Field("KeyNameEF", kKeyLeft + 1 + kKeyPitchX * (k % 8),
                                      kKeyTop + kKeyPitchY * (k / 8), width, 16),
                                k));
    name.parent = "KeyCA";
    name.parentIndex = k;
    name.border = false;
    name.hasBackColor = true;
    name.backColor = Rgb{254, 255, 248};
    name.fontSize = 8;
    name.alignment = Align::Right;
  }

  // High-side resistors on the top wire: the top resistor, then one per column drop.
  add(Indexed(Field("HiSideREF", 111, 162, 56, 22), 0));
  for (int c = 1; c < 8; ++c) add(Indexed(Field("HiSideREF", 131 + 68 * c, 162, 56, 22), c));
  // Low-side resistors on the left wire, between the row stubs; field 6 is the highest.
  for (int j = 0; j < 7; ++j) add(Indexed(Field("LoSideREF", 78, 230 + 40 * (6 - j), 56, 22), j));

  // Ladder drawing. Top wire at y 175, the pieces between the fields.
  add(Line("Line41", 87, 175, 111, 175));
  add(Line("Line42", 167, 175, 199, 175));
  add(Line("Line39", 255, 175, 267, 175));
  add(Line("Line28", 323, 175, 335, 175));
  add(Line("Line27", 391, 175, 403, 175));
  add(Line("Line26", 459, 175, 471, 175));
  add(Line("Line24", 527, 175, 539, 175));
  add(Line("Line25", 595, 175, 607, 175));
  add(Line("Line1", 663, 175, 669, 175));
  // Column drops from the top wire to the grid, one per column c.
  {
    const std::array<const char*, 8> drops = {"Line19", "Line18", "Line17", "Line16",
                                              "Line15", "Line14", "Line13", "Line12"};
    for (int c = 0; c < 8; ++c) {
      const int x = 193 + 68 * c;
      add(Line(drops[static_cast<std::size_t>(c)], x, 175, x, 189));
    }
  }
  // A/D input tap.
  add(Line("Line40", 173, 152, 173, 175));
  // Left wire at x 104, the pieces between the fields.
  add(Line("Line2", 104, 220, 104, 230));
  add(Line("Line388", 104, 252, 104, 270));
  add(Line("Line311", 104, 292, 104, 310));
  add(Line("Line322", 104, 332, 104, 350));
  add(Line("Line333", 104, 372, 104, 390));
  add(Line("Line323", 104, 412, 104, 430));
  add(Line("Line395", 104, 452, 104, 470));
  add(Line("Line396", 104, 492, 104, 515));
  // Row stubs from the left wire into the grid, one per grid line g (row 7 - g).
  {
    const std::array<const char*, 8> stubs = {"Line4", "Line5", "Line6",  "Line7",
                                              "Line8", "Line9", "Line10", "Line11"};
    for (int g = 0; g < 8; ++g) {
      const int y = 220 + 40 * g;
      add(Line(stubs[static_cast<std::size_t>(g)], 104, y, 136, y));
    }
  }
  // Ground symbol; its right edge is drawn by two lines on the same points.
  add(Line("Line20", 97, 515, 111, 515));
  add(Line("Line21", 97, 515, 104, 524));
  add(Line("Line22", 104, 524, 111, 515));
  add(Line("Line23", 104, 524, 111, 515));

  // Keyboard order: the inputs first, then the ladder's fields top to bottom and left to right,
  // the key names, the remaining buttons and options, and the editable delta field.
  w.tabOrder = {"ContactREF", "NumColEF",   "NumRowEF",   "EVoltageEF", "ADResEF",
                "ADAccEF",    "ADMaxImpEF", "SeriesPU",   "RPercent",   "TempMaxEF",
                "TempMinEF",  "RTempCoEF",  "PushButton1"};
  for (int c = 0; c < 8; ++c) w.tabOrder.push_back("HiSideREF(" + std::to_string(c) + ")");
  for (int j = 6; j >= 0; --j) w.tabOrder.push_back("LoSideREF(" + std::to_string(j) + ")");
  for (int k = 0; k < 64; ++k) w.tabOrder.push_back("KeyNameEF(" + std::to_string(k) + ")");
  for (const char* id : {"CheckPB", "GenCodePB", "MinNumValRB", "MaxDistRB", "ADHexCB", "DeltaEF"})
    w.tabOrder.push_back(id);
  return w;
}

WindowLayout CodeGeneratorWILayout() {
  WindowLayout w = Window("CodeGeneratorWI", "Code Generator Options", 600, 400, true);
  w.controls = {
      Group("ConstantsGB", 20, 14, 368, 150, "Constant options for AD values"),
      Radio("DefineRB", "ConstantsGB", 31, 37, 246, 20, "Use #define... for constants", true),
      Radio("ConstantInt", "ConstantsGB", 31, 69, 298, 20,
            "Use const unsigned int... for constants", false),
      Radio("ConstantUint8RB", "ConstantsGB", 31, 101, 287, 20,
            "Use static const uint8... for constants", false),
      Radio("ConstantUint8RB2", "ConstantsGB", 31, 133, 287, 20,
            "Use static const uint16... for constants", false),
      Group("ConstantsKeyCodeG1", 20, 176, 368, 118, "Constant options for key codes"),
      Radio("DefineRB1", "ConstantsKeyCodeG1", 31, 196, 246, 20, "Use #define... for constants",
            true),
      Radio("ConstantInt1", "ConstantsKeyCodeG1", 31, 228, 265, 20,
            "Use static const char... for constants", false),
      Radio("ConstantUint8RB1", "ConstantsKeyCodeG1", 31, 260, 287, 20,
            "Use static const uint8... for constants", false),
      Label("StaticText1", 31, 323, 148, 20, "Data type from A/D", Align::Right),
      TypeCombo("ADTypeCB", 184, 322, 188, 20),
      Label("StaticText2", 35, 354, 144, 20, "Key code return type", Align::Right),
      TypeCombo("KeyCodeReturnTypeCB", 184, 354, 188, 20),
      Button("PushButton1", 500, 360, 80, 20, "OK"),
  };
  w.tabOrder = {
      "DefineRB",     "ConstantInt",      "ConstantUint8RB", "ConstantUint8RB2",    "DefineRB1",
      "ConstantInt1", "ConstantUint8RB1", "ADTypeCB",        "KeyCodeReturnTypeCB", "PushButton1"};
  return w;
}

WindowLayout AboutTavlinLayout() {
  WindowLayout w = Window("AboutTavlin", "About Tavlin Keyboard", 381, 234, false);
  auto& v = w.controls;
  auto add = [&v](Control c) -> Control& { return v.emplace_back(std::move(c)); };

  add(Label("StaticText1", 27, 15, 322, 54,
            "Tavlin Keyboard aids in the design of small keyboards connected to a single A/D "
            "channel. For more information go to:"))
      .multiline = true;
  {
    // Shows the product page's address once the window has opened.
    Control& link = add(Field("TextField1", 20, 81, 341, 18, "web link here"));
    link.fontSize = 10;
    link.border = true;
    link.tabStop = false;
  }
  add(Label("VersionST", 20, 112, 341, 20, std::string(kVersionText)));
  {
    Control& terms = add(Label("StaticText2", 45, 144, 290, 70,
                               "Free to use for any purpose.\n"
                               "Provided as is, without warranty of any kind.\n"
                               "Check every design on real hardware before you rely on it."));
    terms.multiline = true;
    terms.fontSize = 10;
  }
  {
    // Closes the window from inside: Return and Escape press it too.
    Control& close = add(Button("CloseAboutPB", 296, 202, 75, 26, "Close"));
    close.isDefault = true;
    close.isCancel = true;
  }
  w.tabOrder = {"CloseAboutPB"};
  return w;
}

void BuildControls(const WindowLayout& layout, ControlModel& model) {
  for (const Control& c : layout.controls) model.add(c);
}

}  // namespace tavlin
