#pragma once
// The frame window's status line. Its counts change at every refresh while frames come, and a
// label measures its whole text for the window's layout at each change, which cost as much as
// drawing the new rows. This one asks for one line of the font's height, whatever it says, so
// a new text is only drawn; a window narrower than the text cuts it off at the right. The text
// is placed glyph after glyph, as the frame table's cells are, instead of being shaped anew.
#include <optional>

#include <QLabel>

#include "framework/CellText.h"

class CStatusLine : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    const CCellText& Shown();

    std::optional<CCellFont> m_cellFont;  // the label's font with kerning off
    QString m_laidOut;                    // the text m_shown holds
    CCellText m_shown;
};
