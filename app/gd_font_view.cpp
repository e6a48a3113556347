#include "app/gd_font_view.h"

#include "fileio/safe_file.h"

#include "app/error_report.h"
#include "app/status_line.h"
#include "gdfont/gd_font_error.h"
#include "gdfont/gd_font_readable.h"
#include "gdfont/preview.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The largest file the window reads; GD font files in use are a few megabytes at most, and a
// larger one is refused with a message rather than held in memory.
constexpr std::uint64_t kMaxShownBytes = 256u << 20;

QString glyphRange(const GdFontHeader &announced, const GdFont &readable) {
    const std::int32_t complete = readable.Header.nchars;
    QString range =
        complete == announced.nchars
            ? QStringLiteral("%1 %2").arg(complete).arg(complete == 1 ? QStringLiteral("glyph")
                                                                      : QStringLiteral("glyphs"))
            : QStringLiteral("%1 of %2 glyphs complete").arg(complete).arg(announced.nchars);
    if (complete > 0)
        range += QStringLiteral(", codes %1 to %2")
                     .arg(readable.Header.offset)
                     .arg(std::int64_t{readable.Header.offset} + complete - 1);
    return range;
}

// Returns what the line under the preview says after a file's name: its cell, its glyph range
// and whether GD loads it, with every problem and note the diagnosis found.
QString statusText(const GdFontDiagnosis &d, const GdFont &readable) {
    QStringList parts;
    if (readable.Header.w > 0) {
        const GdFontHeader &announced = d.BigEndian ? d.SwappedHeader : d.Header;
        parts << QStringLiteral("cell %1 x %2 pixels, %3")
                     .arg(readable.Header.w)
                     .arg(readable.Header.h)
                     .arg(glyphRange(announced, readable));
    }
    QString verdict =
        d.Loadable ? QStringLiteral("loadable by GD") : QStringLiteral("not loadable by GD");
    for (std::size_t i = 0; i < d.Problems.size(); ++i)
        verdict += (i == 0 ? QStringLiteral(": ") : QStringLiteral("; ")) +
                   QString::fromStdString(d.Problems[i]);
    parts << verdict;
    for (const std::string &note : d.Notes)
        parts << QStringLiteral("note: ") + QString::fromStdString(note);
    // The options are off while the file is shown: say how to get the font back.
    parts << QStringLiteral("Choose font or Font file... shows a font again");
    return QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

} // namespace

GdFontView::GdFontView(QWidget *window, StatusLine *statusLine, std::function<void()> shownChanged)
    : QObject(window), window_(window), statusLine_(statusLine),
      shownChanged_(std::move(shownChanged)) {
    openButton_ = new QPushButton(QStringLiteral("Open GD font..."), window);
    openButton_->setObjectName(QStringLiteral("OpenGdFont"));
    openButton_->setToolTip(
        QStringLiteral("Show the glyphs of a .gdf file (or drop one on the window)"));
    // Return presses it when it has the focus, as Space does.
    openButton_->setAutoDefault(true);
    connect(openButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { OpenClick(); }, window_); });
}

void GdFontView::Open(const QString &path) {
    const std::string name = QFile::encodeName(path).toStdString();
    // A missing file is said as such; the reader words every other reason, and opens nothing
    // but a regular file, so a pipe never keeps the window waiting.
    std::error_code error;
    if (std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found)
        throw GdFontError("GD font file \"" + QDir::toNativeSeparators(path).toStdString() +
                          "\" does not exist");
    const std::string file = fileio::ReadWholeFile(name, kMaxShownBytes);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.data());
    const GdFontDiagnosis d = DiagnoseGdFont(bytes, file.size());
    font_ = readableGdFont(bytes, file.size(), d);
    statusLine_->Show(QString(), QFileInfo(path).fileName(), statusText(d, *font_), false,
                      QFileInfo(path).absoluteFilePath());
    shownChanged_();
}

void GdFontView::Close() {
    if (!font_)
        return;
    font_.reset();
    statusLine_->setToolTip(QString());
    shownChanged_();
}

CellSize GdFontView::Draw(TBitmap &bitmap, TColor color, int columns,
                          const PreviewOrigin &origin) const {
    return DrawGdFontPreview(bitmap, *font_, color, columns, origin);
}

void GdFontView::OpenClick() {
    QFileDialog dialog(window_, QStringLiteral("Open GD font"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("GD Font (*.gdf)"), QStringLiteral("All files (*)")});
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Open(dialog.selectedFiles().constFirst());
}

QString GdFontView::DroppedGdFont(const QMimeData *data) {
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QLatin1String(".gdf"), Qt::CaseInsensitive))
            return url.toLocalFile();
    return QString();
}
