#pragma once

// Draws a label job as the printer prints it, for the label preview.
//
// The printer model: 203 dots per inch (8 dots per millimetre); positions are
// in dots, rows measured from the bottom edge of the label and columns from the
// left edge; the label is 812 x 480 dots (about 101.6 x 60 mm). What falls
// outside it is cut off, as the printer does.
//
// Text fonts (cell width x height in dots, before magnification): font 1 8 x 12,
// font 2 10 x 16, font 9 a condensed font whose size selector s gives 2s x 10s/3
// (selector "003": 6 x 10); the cell is multiplied by the record's magnifications
// and by the job's dot size ("D12": dots twice as high as wide). Characters sit
// in fixed cells, so a line of 65 underscores spans 780 dots at magnification 2.
//
// Barcodes: the row is the bottom of the symbol; a barcode type in upper case
// prints its human-readable text (font 1) under the bars, which stand `height`
// dots high above it. Bar widths of "0" take the printer defaults: narrow 2 dots,
// wide 5 dots; the dot width multiplies them. Code 39 (type A) is drawn with its
// start and stop characters and no check character; Code 128 (type E) takes its
// code set from the first data character ("A", "B" or "C"; any other character
// starts set B with the whole text) and always carries its check character.
// Rotations other than upright are drawn upright.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace printing {

constexpr int PontosPorPolegada = 203;
constexpr int LarguraEtiqueta = 812;
constexpr int AlturaEtiqueta = 480;

// The label as a white image with black print, one pixel per printer dot.
QImage RenderizaEtiqueta(const QByteArray& trabalho);

// Code 39: the elements of the symbol for the text between its start and stop
// characters, alternating bar and space and starting with a bar: 'n' narrow,
// 'w' wide, with the narrow gap between characters. Characters Code 39 cannot
// encode are left out; lower-case letters are raised.
QString ElementosCode39(const QString& texto);

// Code 128: the symbol values (start, data, check, stop) for a record's data,
// whose first character chooses the code set.
QList<int> ValoresCode128(const QString& dados);
// The element widths in modules (bar, space, bar, ...) of those values.
QList<int> ModulosCode128(const QList<int>& valores);
// The human-readable text of a Code 128 record's data (without the set character).
QString TextoCode128(const QString& dados);

} // namespace printing
