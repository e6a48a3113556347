#include "color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The classic light scheme, used where no palette entry fits or no GUI runs.
TColor classicSystemColor(int index) {
    switch (index) {
    case 5:  // window background
    case 14: // highlighted text
    case 20: // button highlight
        return clWhite;
    case 13: // highlight
        return RGBColor(0, 120, 215);
    case 15: // button face
    case 4:  // menu
        return RGBColor(240, 240, 240);
    case 16: // button shadow
    case 17: // grey text
        return RGBColor(160, 160, 160);
    case 24: // tooltip background
        return RGBColor(255, 255, 225);
    default: // window text, menu text, button text and the rest
        return clBlack;
    }
}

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

} // namespace

TColor ColorToRGB(TColor c) {
    if (!IsSystemColor(c))
        return c & 0x00FFFFFF;
    const int index = c & 0xFF;
    QPalette::ColorRole role;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && paletteRole(index, role)) {
        const QColor q = QGuiApplication::palette().color(QPalette::Active, role);
        return RGBColor(q.red(), q.green(), q.blue());
    }
    return classicSystemColor(index);
}
