#pragma once

#include <QLabel>

#include <array>

// A word-wrapped label that remembers its height at the last few widths. A
// page's layouts ask a label for its height at the same widths many times
// while the page is built and shown, and QLabel lays its whole text out
// anew for each question: for a paragraph, much of the page's build.
class WrappedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Height {
        int width = -1;
        int height = 0;
    };
    // What the heights were measured for; anything else measures again. A
    // font compares equal on screens of different logical DPI, where its
    // text is of another size: the DPI is part of the key.
    mutable QString m_text;
    mutable QFont m_font;
    mutable int m_dpi = 0;
    mutable QMargins m_margins;
    mutable std::array<Height, 4> m_heights;
    mutable size_t m_next = 0;
};
