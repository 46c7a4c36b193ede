#pragma once

// One job of the label printer's command language (Argox PPLA): STX "L" to
// enter label formatting, the head heat ("H" + 2 digits), the dot size ("D" +
// width and height multipliers), one format record per text or barcode, the
// copy count ("Q" + 4 digits) and "E", which prints. Every line ends with CR LF
// and every character is one ISO 8859-1 byte (characters outside it become "?").
//
// A format record is a 15-character header followed by the data:
//   1      rotation ("1" upright)
//   2      font ("1", "2", "9") or barcode type ("A" Code 39, "E" Code 128)
//   3      text: horizontal magnification; barcode: wide bar width
//   4      text: vertical magnification;   barcode: narrow bar width
//   5-7    text: size selector;            barcode: bar height
//   8-11   row (higher values nearer the top of the label)
//   12-15  column (from the left edge)

#include <QByteArray>
#include <QList>
#include <QString>

namespace printing {

class TrabalhoPPLA {
public:
    // calor: head heat 0-99 ("H17"); pontoLargura/pontoAltura: dot size 1-9 ("D12").
    TrabalhoPPLA(int calor, int pontoLargura, int pontoAltura);

    // Adds a format record. The header must have 15 characters. Line breaks and
    // other control characters in the data are removed: each record is one line.
    void registro(const QString& cabecalho, const QString& dados);

    // The complete job asking for `copias` copies.
    QByteArray bytes(int copias = 1) const;

private:
    int calor_, pontoLargura_, pontoAltura_;
    QList<QString> registros_;
};

// Header of a format record from its fields (rotation 1), for labels whose
// records are built rather than fixed.
QString CabecalhoRegistro(QChar tipo, int largura, int altura, int tamanho, int linha, int coluna);

} // namespace printing
