#pragma once

// Text measures in millimetres, the same for layout and painting: fonts are
// resolved at a fixed resolution, whatever the screen.

#include "Document.h"

#include <QFont>
#include <QStringList>

namespace platform::report::metrics {

QFont toQFont(const Font& font);
double textWidth(const Font& font, const QString& text);
double lineHeight(const Font& font);
// The text broken into lines no wider than `width` millimetres, at word
// boundaries where it can be (a word wider than the line is cut), keeping the
// text's own line breaks.
QStringList wrap(const Font& font, const QString& text, double width);

} // namespace platform::report::metrics
