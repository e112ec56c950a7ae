/*
 * Builds the menu bar from the table kMenuBar1, walked in order. A Menu row opens a top-level menu
 * that the following rows fill, so the table must start with a Menu row. Each action is stored by
 * name in items_. Ordinary items call the handler registered under their name; standard edit items
 * run editCommand on the focused QLineEdit. Changes of focus, of the focused field's selection or
 * text, and of the clipboard all feed updateEditItems. An application-wide event filter sends the
 * Undo and Redo keys from this window's line edits to the menu items.
 */
#include "app/menubar.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include <array>

namespace tavlin::app {

namespace {

// Menu and Submenu rows make QMenus and Separator rows make separators. Item, Quit and AboutItem
// call registered handlers, and StandardEdit rows run editCommand.
enum class ItemKind { Menu, Submenu, Item, Quit, StandardEdit, Separator, AboutItem };

struct MenuItemRow {
  const char* name;
  const char* text;  // "&" marks the mnemonic
  // The platform's standard key, with the explicit sequence for platforms that give none
  // (Qt's key tables leave some out, e.g. Quit outside X11 and macOS).
  QKeySequence::StandardKey standardKey;
  // Pressed with Qt::CTRL (the primary command modifier), with any modifiers it holds; or kNoKey.
  QKeyCombination fallbackKey;
  ItemKind kind;
};

// Qt::Key_unknown converts to a QKeyCombination without modifiers, so rows can give it as
// fallbackKey; ShortcutOf then returns an empty shortcut.
constexpr Qt::Key kNoKey = Qt::Key_unknown;

// Menus are followed by their items, in order; a submenu's items are filled by the program.
const std::array<MenuItemRow, 26> kMenuBar1 = {{
    {"FileMenu", "&File", QKeySequence::UnknownKey, kNoKey, ItemKind::Menu},
    {"FileOpenDesign", "&Open Design...", QKeySequence::Open, Qt::Key_O, ItemKind::Item},
    {"FileOpenRecent", "Open &Recent", QKeySequence::UnknownKey, kNoKey, ItemKind::Submenu},
    {"FileSaveDesign", "&Save Design", QKeySequence::Save, Qt::Key_S, ItemKind::Item},
    {"FileSaveDesignAs", "Save Design &As...", QKeySequence::SaveAs,
     QKeyCombination(Qt::ShiftModifier, Qt::Key_S), ItemKind::Item},
    {"UntitledMenu2", "-", QKeySequence::UnknownKey, kNoKey, ItemKind::Separator},
    {"FilePreferences", "Preferences...", QKeySequence::UnknownKey, kNoKey, ItemKind::Item},
    {"FileQuit", "&Quit", QKeySequence::Quit, Qt::Key_Q, ItemKind::Quit},
    {"EditMenu", "&Edit", QKeySequence::UnknownKey, kNoKey, ItemKind::Menu},
    {"EditUndo", "&Undo", QKeySequence::Undo, Qt::Key_Z, ItemKind::Item},
    {"EditRedo", "&Redo", QKeySequence::Redo, QKeyCombination(Qt::ShiftModifier, Qt::Key_Z),
     ItemKind::Item},
    {"UntitledMenu1", "-", QKeySequence::UnknownKey, kNoKey, ItemKind::Separator},
    {"EditCut", "Cu&t", QKeySequence::Cut, Qt::Key_X, ItemKind::StandardEdit},
    {"EditCopy", "&Copy", QKeySequence::Copy, Qt::Key_C, ItemKind::StandardEdit},
    {"EditPaste", "&Paste", QKeySequence::Paste, Qt::Key_V, ItemKind::StandardEdit},
    {"EditClear", "&Delete", QKeySequence::UnknownKey, kNoKey, ItemKind::StandardEdit},
    {"UntitledMenu0", "-", QKeySequence::UnknownKey, kNoKey, ItemKind::Separator},
    {"EditSelectAll", "Select &All", QKeySequence::SelectAll, Qt::Key_A, ItemKind::StandardEdit},
    {"DesignMenu", "&Design", QKeySequence::UnknownKey, kNoKey, ItemKind::Menu},
    {"DesignFindBestValues", "Find Best Values", QKeySequence::UnknownKey, Qt::Key_B,
     ItemKind::Item},
    {"DesignChainLadder", "Wire Keys One by One (&Chain Ladder)", QKeySequence::UnknownKey, kNoKey,
     ItemKind::Item},
    {"DesignShowADMap", "Show A/D &Map", QKeySequence::UnknownKey, kNoKey, ItemKind::Item},
    {"DesignVerify", "&Verify Design...", QKeySequence::UnknownKey, kNoKey, ItemKind::Item},
    {"DesignTwoKeys", "&Two Keys at Once...", QKeySequence::UnknownKey, kNoKey, ItemKind::Item},
    {"HelpMenu", "Help", QKeySequence::UnknownKey, kNoKey, ItemKind::Menu},
    {"HelpAboutTavlinKeyboard", "About Tavlin Keyboard", QKeySequence::UnknownKey, kNoKey,
     ItemKind::AboutItem},
}};

// The platform's standard sequence wins when it is non-empty; otherwise Ctrl is added to the
// fallback's modifiers. For example, FileSaveDesignAs falls back to Ctrl+Shift+S,
// DesignFindBestValues (no standard key) gets Ctrl+B, and FileMenu gets no shortcut.
QKeySequence ShortcutOf(const MenuItemRow& row) {
  if (row.standardKey != QKeySequence::UnknownKey) {
    const QKeySequence standard(row.standardKey);
    if (!standard.isEmpty()) return standard;
  }
  if (row.fallbackKey.key() == kNoKey) return QKeySequence();
  return QKeySequence(QKeyCombination(Qt::ControlModifier | row.fallbackKey.keyboardModifiers(),
                                      row.fallbackKey.key()));
}

}  // namespace

MenuBar1::MenuBar1(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("MenuBar1"));
  QMenu* menu = nullptr;
  for (const MenuItemRow& row : kMenuBar1) {
    const QString name = QString::fromLatin1(row.name);
    QAction* action = nullptr;
    if (row.kind == ItemKind::Menu) {
      menu = addMenu(QString::fromUtf8(row.text));
      menu->setObjectName(name);
      action = menu->menuAction();
    } else if (row.kind == ItemKind::Submenu) {
      // menu is non-null here only because a Menu row precedes every Submenu, Separator and item
      // row in the table.
      QMenu* submenu = menu->addMenu(QString::fromUtf8(row.text));
      submenu->setObjectName(name);
      action = submenu->menuAction();
    } else if (row.kind == ItemKind::Separator) {
      action = menu->addSeparator();
    } else {
      action = menu->addAction(QString::fromUtf8(row.text));
      action->setShortcut(ShortcutOf(row));
      // Redo gets several shortcuts. It starts from the platform's bindings, or the fallback
      // Ctrl+Shift+Z when there are none, and Ctrl+Shift+Z is added if absent.
      if (row.standardKey == QKeySequence::Redo) {
        // Redo answers the platform's keys and Ctrl+Shift+Z, whichever the platform prefers.
        QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
        const QKeySequence shiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if (keys.isEmpty()) keys.append(ShortcutOf(row));
        if (!keys.contains(shiftZ)) keys.append(shiftZ);
        action->setShortcuts(keys);
      }
      // NoRole keeps Qt from moving items by their text; the roles that should apply are set in
      // the switch below.
      action->setMenuRole(QAction::NoRole);
    }
    action->setObjectName(name);
    items_.emplace(name, action);

    switch (row.kind) {
      case ItemKind::Quit:
        // Ctrl+Q ends the program from whichever of its windows is active.
        action->setMenuRole(QAction::QuitRole);
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Quit falls through so that it is also connected to its registered handler like an
        // ordinary item.
        [[fallthrough]];
      case ItemKind::Item:
      case ItemKind::AboutItem:
        if (row.kind == ItemKind::AboutItem) action->setMenuRole(QAction::AboutRole);
        if (name == QLatin1String("FilePreferences")) action->setMenuRole(QAction::PreferencesRole);
        // Opening and saving the design work from every window of the program.
        if (name.startsWith(QLatin1String("FileOpen")) ||
            name.startsWith(QLatin1String("FileSave"))) {
          action->setShortcutContext(Qt::ApplicationShortcut);
        }
        // The handler is looked up at trigger time, so handlers may be set or replaced after
        // construction. An unknown name or an empty function does nothing, and the bool result is
        // ignored here.
        connect(action, &QAction::triggered, this, [this, name] {
          const auto it = handlers_.find(name);
          if (it != handlers_.end() && it->second) it->second();
        });
        break;
      case ItemKind::StandardEdit:
        connect(action, &QAction::triggered, this, [this, name] { editCommand(name); });
        break;
      case ItemKind::Menu:
      case ItemKind::Submenu:
      case ItemKind::Separator:
        break;
    }
  }

  // The EditMenu row is in the table, so item() is non-null here; menu() gives its QMenu so the
  // edit items are refreshed just before it opens.
  if (QMenu* edit = item(QStringLiteral("EditMenu"))->menu()) {
    connect(edit, &QMenu::aboutToShow, this, &MenuBar1::updateEditItems);
  }
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { watchFocus(now); });
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MenuBar1::updateEditItems);
  // focusChanged reports only later changes, so the widget focused now is watched from the start.
  watchFocus(QApplication::focusWidget());
  // Undo and Redo act on the design: a text field of the window must not take their keys for
  // its own undo.
  qApp->installEventFilter(this);
}

bool MenuBar1::eventFilter(QObject* watched, QEvent* event) {
  const bool override = event->type() == QEvent::ShortcutOverride;
  if (override || event->type() == QEvent::KeyPress) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only line edits in the menu bar's own window are diverted; fields of other windows keep
    // their own undo.
    if (field != nullptr && field->window() == window()) {
      const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
      for (const char* name : {"EditUndo", "EditRedo"}) {
        QAction* action = item(QLatin1String(name));
        // The pressed key is compared with every shortcut of the action, so both the platform's
        // Redo keys and Ctrl+Shift+Z are caught.
        if (!action->shortcuts().contains(pressed)) continue;
        // The field takes the key from the shortcut (so that it comes as a key press) and
        // the key press then goes to the menu item instead of the field's own undo.
        event->accept();
        // Accepting ShortcutOverride makes the key arrive as a KeyPress, and only that press
        // triggers, so one press acts once. A disabled item still swallows the key without acting.
        if (!override && action->isEnabled()) action->trigger();
        return true;
      }
    }
  }
  return QMenuBar::eventFilter(watched, event);
}

QAction* MenuBar1::item(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void MenuBar1::setHandler(const QString& name, std::function<bool()> handler) {
  handlers_[name] = std::move(handler);
}

QLineEdit* MenuBar1::focusedTextField() {
  return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

void MenuBar1::watchFocus(QWidget* now) {
  // The previous field's connections are dropped so only the focused field drives updates.
  // QPointer is null if that field was already destroyed, so nothing is disconnected from a dead
  // object.
  if (watched_ != nullptr) disconnect(watched_, nullptr, this, nullptr);
  watched_ = qobject_cast<QLineEdit*>(now);
  if (watched_ != nullptr) {
    connect(watched_, &QLineEdit::selectionChanged, this, &MenuBar1::updateEditItems);
    connect(watched_, &QLineEdit::textChanged, this, &MenuBar1::updateEditItems);
  }
  updateEditItems();
}

// Example: in a read-only field with a selection, Copy is on while Cut and Delete are off. With no
// focused line edit, all five items are off.
void MenuBar1::updateEditItems() {
  QLineEdit* field = focusedTextField();
  const bool editable = field != nullptr && !field->isReadOnly();
  const bool selected = field != nullptr && field->hasSelectedText();
  const QClipboard* clipboard = QGuiApplication::clipboard();
  item(QStringLiteral("EditCut"))->setEnabled(editable && selected);
  item(QStringLiteral("EditCopy"))->setEnabled(selected);
  // Paste needs an editable field and non-empty clipboard text.
  item(QStringLiteral("EditPaste"))->setEnabled(editable && !clipboard->text().isEmpty());
  item(QStringLiteral("EditClear"))->setEnabled(editable && selected);
  item(QStringLiteral("EditSelectAll"))->setEnabled(field != nullptr && !field->text().isEmpty());
}

// Editability is checked again here instead of relying on the enabled state computed earlier; with
// no focused line edit nothing happens.
void MenuBar1::editCommand(const QString& name) {
  QLineEdit* field = focusedTextField();
  if (field == nullptr) return;
  // Qt's own editing: the change reaches the field's handler as an edit (textEdited).
  const bool editable = !field->isReadOnly();
  if (name == QLatin1String("EditCut")) {
    if (editable) field->cut();
  } else if (name == QLatin1String("EditCopy")) {
    field->copy();
  } else if (name == QLatin1String("EditPaste")) {
    if (editable) field->paste();
  } else if (name == QLatin1String("EditClear")) {
    // QLineEdit::del removes the character after the cursor when nothing is selected, so Delete
    // acts only on a selection.
    if (editable && field->hasSelectedText()) field->del();
  } else if (name == QLatin1String("EditSelectAll")) {
    field->selectAll();
  }
  // The edit changes the selection or clipboard (a cut empties both the selection and part of the
  // text), so the items are recomputed.
  updateEditItems();
}

}  // namespace tavlin::app
