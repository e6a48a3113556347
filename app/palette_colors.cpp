#include "app/palette_colors.h"

#include "graphics/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Sets role to the palette role of a system colour index; false where no role fits.
bool paletteRole(int index, QPalette::ColorRole &role) {
    switch (index) {
    case 4:
        role = QPalette::Window;
        return true;
    case 5:
        role = QPalette::Base;
        return true;
    case 7:
        role = QPalette::WindowText;
        return true;
    case 8:
        role = QPalette::Text;
        return true;
    case 13:
        role = QPalette::Highlight;
        return true;
    case 14:
        role = QPalette::HighlightedText;
        return true;
    case 15:
        role = QPalette::Button;
        return true;
    case 16:
        role = QPalette::Dark;
        return true;
    case 18:
        role = QPalette::ButtonText;
        return true;
    case 20:
        role = QPalette::Light;
        return true;
    case 21:
        role = QPalette::Shadow;
        return true;
    case 22:
        role = QPalette::Midlight;
        return true;
    case 23:
        role = QPalette::ToolTipText;
        return true;
    case 24:
        role = QPalette::ToolTipBase;
        return true;
    default:
        return false;
    }
}

// Sets rgb to the active palette's colour for the system colour index; false where there is no
// GUI application or no role for index.
bool paletteColor(int index, TColor &rgb) {
    QPalette::ColorRole role;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !paletteRole(index, role))
        return false;
    const QColor q = QGuiApplication::palette().color(QPalette::Active, role);
    rgb = RGBColor(q.red(), q.green(), q.blue());
    return true;
}

} // namespace

void usePaletteSystemColors() {
    SetSystemColorSource(paletteColor);
}
