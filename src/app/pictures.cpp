#include "app/pictures.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstddef>

// Q_INIT_RESOURCE names a function in the global namespace. Calling it from the code that uses
// the pictures also keeps the resource data linked in from the static library.
static void InitPictureResources() {
  Q_INIT_RESOURCE(resources);
}

namespace tavlin::app {

namespace {

// Indexed by Picture; created on first use and deleted when the application object ends, since
// pixmaps must not outlive it.
std::array<QPixmap, 4>* cache = nullptr;

void ReleasePictures() {
  delete cache;
  cache = nullptr;
}

}  // namespace

const QPixmap& PicturePixmap(Picture picture) {
  if (cache == nullptr) {
    InitPictureResources();
    cache = new std::array<QPixmap, 4>();
    qAddPostRoutine(ReleasePictures);
  }
  QPixmap& slot = (*cache)[static_cast<std::size_t>(picture)];
  if (slot.isNull() && picture != Picture::None) {
    const std::string_view file = PictureFileName(picture);
    slot.load(QStringLiteral(":/pictures/") +
              QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())));
  }
  return slot;
}

}  // namespace tavlin::app
