/*
 * Parses and runs session scripts. ParseScriptLine turns one text line into a ScriptAction,
 * checking only its syntax. RunScript passes each parsed action to Session::perform, which looks
 * the named control up in the design window and then the options window, and applies the action
 * through that window's ControlModel. StreamExportUi stands in for the dialogs: an answer set just
 * around a press replies to the save dialog, and messages and advice go to the error stream.
 * Output goes to the out stream and notes to err, with out flushed before the notes written here;
 * the first parse or perform error ends the run with status 2.
 */
#include "cli/script.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/dump.h"
#include "codegen/export.h"
#include "design/designapply.h"

namespace tavlin::cli {

namespace {

// Only spaces and tabs separate words; other control characters stay part of a word, and
// ParseScriptLine removes a trailing '\r' before splitting.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word (up to a blank) and returns it; `rest` keeps what follows,
// without leading blanks.
std::string_view NextWord(std::string_view& rest) {
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  // Trimming here makes several blanks between words count as one, so `type  X   "a"` parses like
  // `type X "a"`.
  rest = Trim(rest.substr(end));
  return word;
}

// A piece of a line for an error message, cut short when it is long.
std::string Excerpt(std::string_view text) {
  // Error texts quote at most 60 characters of the offending text, with "..." after a longer one.
  constexpr std::size_t kMax = 60;
  if (text.size() <= kMax) return std::string(text);
  return std::string(text.substr(0, kMax)) + "...";
}

// A JSON string literal, the whole of `literal`; nothing when it is not one.
std::optional<std::string> JsonString(std::string_view literal, std::string& error) {
  // With a null callback and exceptions off, bad input gives a discarded value instead of
  // throwing. The whole remainder must be one JSON value, so text after the closing quote, as in
  // `"a" "b"`, counts as malformed; JSON escapes are decoded into the returned text.
  const nlohmann::json value = nlohmann::json::parse(literal, nullptr, false);
  if (value.is_discarded()) {
    error = "malformed JSON string literal " + Excerpt(literal);
    return std::nullopt;
  }
  // Valid JSON of another type, such as 42 or true, is rejected here with its own message.
  if (!value.is_string()) {
    error = "expected a JSON string literal in double quotes, not " + Excerpt(literal);
    return std::nullopt;
  }
  return value.get<std::string>();
}

ParsedLine Fail(std::string error) {
  return ParsedLine{std::nullopt, std::move(error)};
}

ParsedLine Ok(ScriptAction action) {
  return ParsedLine{std::move(action), {}};
}

// The chain's resistor texts in type lines: ChainREF(0) the top, ChainREF(i) the resistor Ri.
constexpr std::string_view kChainField = "ChainREF(";

// The index of ChainREF(i), 0 .. kMaxChainKeys - 1; nothing for any other text.
std::optional<int> ChainFieldIndex(std::string_view id) {
  // Example: "ChainREF(12)" gives 12 when kMaxChainKeys is above 12, while "ChainREF(012)",
  // "ChainREF()" and "ChainREF(-1)" give nothing, so each index has a single spelling.
  if (!id.starts_with(kChainField) || !id.ends_with(')')) return std::nullopt;
  const std::string_view digits = id.substr(kChainField.size(), id.size() - kChainField.size() - 1);
  int i = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || i < 0 ||
      i >= kMaxChainKeys || (digits.size() > 1 && digits.front() == '0')) {
    return std::nullopt;
  }
  return i;
}

}  // namespace

ParsedLine ParseScriptLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF scripts
  std::string_view rest = Trim(line);
  // Blank lines and lines whose first non-blank character is '#' give neither an action nor an
  // error, so RunScript skips them but still counts them.
  if (rest.empty() || rest.front() == '#') return {};

  const std::string_view verb = NextWord(rest);
  ScriptAction action;

  // Verbs are matched case-sensitively; these three take no operand at all.
  if (verb == "dump" || verb == "code" || verb == "best") {
    if (!rest.empty()) return Fail(std::string(verb) + " takes nothing after it");
    action.kind = verb == "dump"   ? ActionKind::Dump
                  : verb == "code" ? ActionKind::Code
                                   : ActionKind::Best;
    return Ok(std::move(action));
  }

  if (verb == "ladder") {
    action.kind = ActionKind::Ladder;
    action.text = std::string(NextWord(rest));
    // Only the exact words matrix and chain pass; perform maps the text to a ladder kind with
    // LadderKindOfWord.
    if ((action.text != "matrix" && action.text != "chain") || !rest.empty()) {
      return Fail("ladder takes matrix or chain: ladder chain");
    }
    return Ok(std::move(action));
  }

  if (verb == "type") {
    action.kind = ActionKind::Type;
    action.control = std::string(NextWord(rest));
    // The text after the control name is taken whole as one JSON string, so it may hold blanks;
    // the quotes are required even for a number, as in type NumRowEF "8".
    if (action.control.empty() || rest.empty()) {
      return Fail("type needs a control name and a text: type NAME \"TEXT\"");
    }
    std::string error;
    std::optional<std::string> text = JsonString(rest, error);
    if (!text) return Fail(std::move(error));
    action.text = std::move(*text);
    return Ok(std::move(action));
  }

  if (verb == "press") {
    action.kind = ActionKind::Press;
    action.control = std::string(NextWord(rest));
    if (action.control.empty()) return Fail("press needs a button name: press NAME");
    // A path is accepted only after the literal name GenCodePB; perform checks this again against
    // the resolved control's id.
    if (!rest.empty()) {
      if (action.control != "GenCodePB") {
        return Fail("only press GenCodePB takes a path; press " + action.control +
                    " takes nothing after it");
      }
      std::string error;
      std::optional<std::string> path = JsonString(rest, error);
      if (!path) return Fail(std::move(error));
      action.text = std::move(*path);
      action.hasPath = true;
    }
    return Ok(std::move(action));
  }

  if (verb == "open" || verb == "save") {
    action.kind = verb == "open" ? ActionKind::Open : ActionKind::Save;
    if (rest.empty())
      return Fail(std::string(verb) + " needs a path: " + std::string(verb) + " \"PATH\"");
    std::string error;
    std::optional<std::string> path = JsonString(rest, error);
    if (!path) return Fail(std::move(error));
    action.text = std::move(*path);
    return Ok(std::move(action));
  }

  if (verb == "select") {
    action.kind = ActionKind::Select;
    action.control = std::string(NextWord(rest));
    const std::string_view row = NextWord(rest);
    if (action.control.empty() || row.empty()) {
      return Fail("select needs a popup menu and a row: select SeriesPU ROW");
    }
    if (!rest.empty()) return Fail("select takes a popup menu and a row, nothing more");
    // from_chars rejects a leading '+' and lets a leading '-' through, which the next check
    // refuses, so a row is plain decimal digits. A value beyond int's range gets its own message
    // first. Whether the menu has that row is decided in perform.
    const auto [end, ec] = std::from_chars(row.data(), row.data() + row.size(), action.row);
    if (ec == std::errc::result_out_of_range)
      return Fail("row " + std::string(row) + " out of range");
    if (row.front() == '-' || ec != std::errc() || end != row.data() + row.size()) {
      return Fail("row must be a whole number from 0, not " + std::string(row));
    }
    return Ok(std::move(action));
  }

  struct OneName {
    std::string_view verb;
    ActionKind kind;
  };
  // Verbs that take exactly one control name and nothing else share this table.
  static constexpr OneName kOneName[] = {
      {"click", ActionKind::Click},
      {"rclick", ActionKind::RightClick},
      {"choose", ActionKind::Choose},
      {"toggle", ActionKind::Toggle},
  };
  for (const OneName& form : kOneName) {
    if (verb != form.verb) continue;
    action.kind = form.kind;
    action.control = std::string(NextWord(rest));
    if (action.control.empty()) return Fail(std::string(verb) + " needs a control name");
    if (!rest.empty()) return Fail(std::string(verb) + " takes one control name, nothing more");
    return Ok(std::move(action));
  }

  return Fail("unknown action " + std::string(verb) +
              " (expected type, click, rclick, press, select, choose, toggle, dump, code, open, "
              "save, best or ladder)");
}

std::optional<std::string> StreamExportUi::askSavePath(std::string_view) {
  return answer;
}

void StreamExportUi::showMessage(std::string_view text) {
  err_ << "message: " << text << '\n' << std::flush;
}

std::optional<std::size_t> StreamExportUi::chooseSuggestion(
    std::string_view message, const std::vector<std::string>& suggestions) {
  err_ << "message: " << message << '\n';
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    err_ << "  " << i + 1 << ". " << suggestions[i] << '\n';
  }
  err_ << std::flush;
  return std::nullopt;
}

Session::Session(std::ostream& out, std::ostream& err)
    : out_(out), err_(err), exportUi_(err), design_(), options_(design_) {
  design_.exportUi = &exportUi_;
  design_.adviceUi = &exportUi_;
}

std::optional<Session::Target> Session::resolve(const std::string& id, std::string& error) {
  // The design window is searched first, so a name present in both windows resolves to the design
  // window's control.
  ControlModel* const models[] = {&design_.ui, &options_.ui};
  for (ControlModel* model : models) {
    if (Control* c = model->findById(id)) return Target{model, c};
  }
  // Say why the name did not match: an unknown name, or a bad index of a known one.
  const std::size_t open = id.find('(');
  // Without '(' the whole id is the name. Example: for an array of 4 members, "NAME" gives "NAME
  // is a control array: name one member, NAME(0) to NAME(3)", and "NAME(9)" gives the bad-index
  // message with members 0 to 3.
  const std::string name = id.substr(0, open);
  int arraySize = 0;
  bool single = false;
  for (const ControlModel* model : models) {
    arraySize = std::max(arraySize, model->arraySize(name));
    single = single || model->find(name) != nullptr;
  }
  if (arraySize == 0 && !single) {
    error = "unknown control " + id;
  } else if (open == std::string::npos) {
    error = name + " is a control array: name one member, " + name + "(0) to " + name + "(" +
            std::to_string(arraySize - 1) + ")";
  } else if (arraySize == 0) {
    error = name + " is not a control array: write it without an index";
  } else {
    error =
        "bad index in " + id + ": " + name + " has members 0 to " + std::to_string(arraySize - 1);
  }
  return std::nullopt;
}

std::optional<std::string> Session::perform(const ScriptAction& action, std::string_view where) {
  if (action.kind == ActionKind::Dump) {
    out_ << StateDumpLine(design_) << '\n' << std::flush;
    return std::nullopt;
  }
  if (action.kind == ActionKind::Best) {
    // Flushing out first keeps the two streams in order when Find Best Values writes its advice to
    // the error stream through exportUi_.
    out_ << std::flush;
    design_.DesignFindBestValues_Action();
    return std::nullopt;
  }
  if (action.kind == ActionKind::Code) {
    const std::optional<std::string> code = design_.GenCCode();
    if (code) {
      out_ << *code << std::flush;
    } else {
      out_ << std::flush;
      // When GenCCode gives nothing, no decoder text is written; this note is not an error, so the
      // run goes on.
      err_ << "note: " << where << kNoKeyMessage << '\n' << std::flush;
    }
    return std::nullopt;
  }

  if (action.kind == ActionKind::Open || action.kind == ActionKind::Save) {
    // A file that cannot be opened or written is the window's message box; the run goes on.
    const std::optional<std::string> message =
        action.kind == ActionKind::Open ? openDesign(action.text) : saveDesign(action.text);
    if (message) {
      out_ << std::flush;
      exportUi_.showMessage(*message);
    }
    return std::nullopt;
  }

  if (action.kind == ActionKind::Ladder) {
    design_.SetLadderKind(LadderKindOfWord(action.text));
    return std::nullopt;
  }
  // ChainREF(i) texts are not controls in either window. They are set directly on the design,
  // skipping resolve and the disabled check.
  if (action.kind == ActionKind::Type && action.control.starts_with(kChainField)) {
    const std::optional<int> i = ChainFieldIndex(action.control);
    if (!i) {
      return "bad index in " + action.control + ": ChainREF has members 0 to " +
             std::to_string(kMaxChainKeys - 1);
    }
    design_.SetChainText(*i, action.text);
    return std::nullopt;
  }

  std::string error;
  const std::optional<Target> target = resolve(action.control, error);
  if (!target) return error;
  ControlModel& model = *target->model;
  Control& c = *target->control;
  // Messages use the control's own id, not the text as written in the script.
  const std::string id = c.id();
  auto wrongKind = [&id](const char* what) { return id + " is not " + what; };

  // Disabled controls ignore the user; a note says that the action did nothing.
  auto disabled = [&]() {
    if (c.enabled) return false;
    out_ << std::flush;
    // A disabled control is not an error: perform returns nothing and the script continues.
    err_ << "note: " << where << id << " is disabled; nothing happens\n" << std::flush;
    return true;
  };

  // Each case checks the control's kind before the disabled check, so naming a control of the
  // wrong kind is an error even when that control is disabled.
  switch (action.kind) {
    case ActionKind::Type:
      if (c.kind == ControlKind::TextField) {
        if (c.readOnly) return id + " is an output field and cannot be typed into";
      } else if (c.kind != ControlKind::ComboBox) {
        return wrongKind("a text field or a combo box");
      }
      if (!disabled()) model.type(c, action.text);
      return std::nullopt;
    case ActionKind::Click:
    case ActionKind::RightClick:
      if (c.kind != ControlKind::Canvas) return wrongKind("a key canvas");
      if (!disabled()) {
        // The click lands in the middle of the canvas; the last argument marks it as a right
        // click.
        model.mouseDown(c, c.width / 2, c.height / 2, action.kind == ActionKind::RightClick);
      }
      return std::nullopt;
    case ActionKind::Press:
      if (c.kind != ControlKind::PushButton) return wrongKind("a push button");
      if (action.hasPath && id != "GenCodePB") {
        return "only press GenCodePB takes a path";
      }
      // The answer is set only for this press and cleared right after it, so a save dialog opened
      // by any later action is cancelled unless that press gives its own path.
      exportUi_.answer = action.hasPath ? std::optional<std::string>(action.text) : std::nullopt;
      if (!disabled()) model.press(c);
      exportUi_.answer.reset();
      return std::nullopt;
    case ActionKind::Select:
      if (c.kind != ControlKind::PopupMenu) return wrongKind("a popup menu");
      // Rows are checked against this menu's own list; the parser never yields a negative row, so
      // that test only matters for actions built elsewhere.
      if (action.row < 0 || static_cast<std::size_t>(action.row) >= c.rows.size()) {
        return "row " + std::to_string(action.row) + " out of range: " + id + " has rows 0 to " +
               std::to_string(c.rows.size() - 1);
      }
      if (!disabled()) model.pick(c, action.row);
      return std::nullopt;
    case ActionKind::Choose:
      if (c.kind != ControlKind::RadioButton) return wrongKind("a radio button");
      if (!disabled()) model.choose(c);
      return std::nullopt;
    case ActionKind::Toggle:
      if (c.kind != ControlKind::CheckBox) return wrongKind("a check box");
      if (!disabled()) model.click(c);
      return std::nullopt;
    case ActionKind::Dump:
    case ActionKind::Code:
    case ActionKind::Open:
    case ActionKind::Save:
    case ActionKind::Best:
    case ActionKind::Ladder:
      // These kinds were handled and returned above; they are listed so that the switch names
      // every kind.
      break;
  }
  return std::nullopt;
}

std::optional<std::string> Session::openDesign(const std::string& path) {
  // A file that cannot be read yields its message and leaves the design untouched. A sound file
  // replaces the design, and the options window then refreshes what it shows from it.
  std::variant<Design, std::string> read = ReadDesignFile(path);
  if (std::string* message = std::get_if<std::string>(&read)) return std::move(*message);
  ApplyDesign(design_, std::get<Design>(read));
  options_.ShowDesignStyle();
  return std::nullopt;
}

std::optional<std::string> Session::saveDesign(const std::string& path) {
  // On failure the returned message names the path that could not be written.
  if (WriteDesignFile(path, CaptureDesign(design_))) return std::nullopt;
  return DesignSaveFailedMessage(path);
}

int RunScript(std::istream& script, Session& session, std::ostream& err) {
  std::string line;
  // Line numbers count every line read, blank and comment lines included, starting at 1.
  long long number = 0;
  while (std::getline(script, line)) {
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    const ParsedLine parsed = ParseScriptLine(line);
    std::optional<std::string> error;
    if (!parsed.error.empty()) {
      // A syntax error stops the run before anything on that line is applied; a blank or comment
      // line does nothing.
      error = parsed.error;
    } else if (parsed.action) {
      error = session.perform(*parsed.action, where);
    }
    if (error) {
      err << where << *error << '\n' << std::flush;
      // Errors go to the err passed in here, which may be a different stream from the session's
      // own; actions from earlier lines stay applied.
      return 2;
    }
  }
  return 0;
}

}  // namespace tavlin::cli
