#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace lindenmoor {

// The main window's skin component. A skin is a Qt style sheet; the program reaches the
// component's members by number:
//    2  LoadSkin(file, section)  method: reads the skin file (section is unused)
//    1  ApplyOptions             property: flags; 1 = skin the windows given to member 3
//    5  ApplyColours             property: the skin's colour and background rules take effect
//   10  ApplyFonts               property: the skin's font rules take effect
//    3  ApplyWindow(handle)      method: applies the loaded skin to the window with that handle
// A skin file that cannot be read leaves the windows as they are.
class SkinFramework {
public:
    virtual ~SkinFramework() = default;

    virtual QVariant property(int member) const;
    virtual void setProperty(int member, const QVariant& value);
    virtual void invoke(int member, const QVariantList& arguments);

    // The style sheet as applied, after the colour and font switches.
    QString effectiveStyleSheet() const;

private:
    QString m_sheet;
    int m_options = 0;
    bool m_colours = false;
    bool m_fonts = false;
};

// The skin step of the main window: when the program folder holds x/o.cjs, the window and
// its frames and check boxes take the button-face colour and the skin component receives its
// five calls; otherwise nothing changes.
void applySkinStep(QWidget& window, SkinFramework& skin, const std::string& programFolder);

} // namespace lindenmoor
