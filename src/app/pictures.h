// The key pictures stored with the program, one shared QPixmap per name.
#pragma once

#include <QPixmap>

#include "design/control.h"

namespace tavlin::app {

// The picture stored under the file name of `picture` (":/pictures/KeySwitch.bmp", ...). It is
// loaded on the first request; every later request returns the same object. Picture::None gives
// a null pixmap. Needs a QGuiApplication; the pictures are released when it ends.
const QPixmap& PicturePixmap(Picture picture);

}  // namespace tavlin::app
