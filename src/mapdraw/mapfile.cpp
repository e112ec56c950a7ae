#include "mapdraw/mapfile.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

#include "codegen/export.h"
#include "io/atomicfile.h"
#include "mapdraw/mappainter.h"

namespace tavlin::mapdraw {

namespace {

bool EndsWith(const std::string& path, const char* end) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
      .endsWith(QLatin1String(end), Qt::CaseInsensitive);
}

// Keeps Qt's notes (such as a missing XDG_RUNTIME_DIR) off the command's error stream while it
// lives; critical errors still show.
class QuietQt {
 public:
  QuietQt() : previous_(qInstallMessageHandler(&QuietQt::handle)) {}
  ~QuietQt() { qInstallMessageHandler(previous_); }
  QuietQt(const QuietQt&) = delete;
  QuietQt& operator=(const QuietQt&) = delete;

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::fprintf(stderr, "%s\n", qPrintable(text));
    }
  }
  QtMessageHandler previous_;
};

}  // namespace

bool WriteMapImage(const AdMap& map, const std::string& path, std::string& error) {
  const bool png = EndsWith(path, ".png");
  if (!png && !EndsWith(path, ".svg")) {
    error = "the file name must end in .png or .svg";
    return false;
  }
  // Text needs fonts, and fonts need a Qt GUI application. The command line has none: it gets
  // one on the offscreen platform (given as an argument, which overrides QT_QPA_PLATFORM), so
  // drawing works without a display, over SSH and in CI.
  std::optional<QuietQt> quiet;
  std::unique_ptr<QGuiApplication> application;
  static int argc = 3;
  static char arg0[] = "tavlin-kbd";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    quiet.emplace();
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    error = "no Qt GUI application to draw with";
    return false;
  }
  const MapGeometry geometry = LayOutMap(map);
  const QByteArray bytes = png ? MapPng(map, geometry) : MapSvg(map, geometry);
  if (bytes.isEmpty()) {
    error = "the drawing failed";
    return false;
  }
  if (!WriteFileAtomically(
          path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    error = "the file could not be created";
    return false;
  }
  return true;
}

}  // namespace tavlin::mapdraw
