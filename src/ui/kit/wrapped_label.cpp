/*
 * Answers a layout's height questions from a four-entry cache and asks QLabel only for a width it
 * does not hold. A change of text, font, DPI or margins, found by comparison at the next question,
 * empties the cache.
 */
#include "ui/kit/wrapped_label.h"

#include <algorithm>

WrappedLabel::WrappedLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const
{
    if (text() != m_text || font() != m_font || logicalDpiY() != m_dpi || contentsMargins() != m_margins) {
        m_text = text();
        m_font = font();
        m_dpi = logicalDpiY();
        m_margins = contentsMargins();
        m_heights.fill({});
    }
    const auto known = std::find_if(m_heights.begin(), m_heights.end(), [width](const Height &h) { return h.width == width; });
    if (known != m_heights.end())
        return known->height;
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    // The slots are reused in turn, so the oldest entry is overwritten first.
    m_next = (m_next + 1) % m_heights.size();
    return height;
}
