// Marks on the design window's resistor fields whose text is not read as it is written
// ("4k7" reads as 4 ohms): a warning sign in the field, the note as its tool tip, and for text in
// RKM notation a click on the sign that types the value meant.
#pragma once

#include <QObject>

#include <vector>

#include "design/control.h"

class QAction;
class QLineEdit;

namespace tavlin::app {

class LayoutWindow;

class FieldMarks : public QObject {
  Q_OBJECT

 public:
  FieldMarks(LayoutWindow& window, ControlModel& model);
  ~FieldMarks() override;

  // The mark of a field (by id, "HiSideREF(1)"), nullptr when it has none now.
  QAction* markOf(const QString& id) const;

 private:
  struct Field {
    Control* control = nullptr;
    QLineEdit* edit = nullptr;
    QAction* mark = nullptr;
  };
  void update(Field& field);

  ControlModel& model_;
  std::vector<Field> fields_;
  int token_ = 0;
};

}  // namespace tavlin::app
