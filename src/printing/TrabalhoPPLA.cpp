/*
 * Builds a label printer job in memory. The constructor fixes the head heat and dot size, registro
 * collects format records in the order they are added, and bytes assembles the whole job with
 * those records between the setup lines and the copy count. CabecalhoRegistro builds the
 * 15-character header that registro requires.
 */
#include "printing/TrabalhoPPLA.h"

#include <stdexcept>

namespace printing {

namespace {
const QByteArray Fim = QByteArrayLiteral("\r\n");
}

TrabalhoPPLA::TrabalhoPPLA(int calor, int pontoLargura, int pontoAltura)
    : calor_(calor), pontoLargura_(pontoLargura), pontoAltura_(pontoAltura)
{
    // Values are checked once here because bytes writes the heat as exactly two digits and each
    // dot multiplier as one digit; for example, 17, 1 and 2 give "H17" and "D12".
    if (calor < 0 || calor > 99 || pontoLargura < 1 || pontoLargura > 9 || pontoAltura < 1 || pontoAltura > 9)
        throw std::invalid_argument("label job: heat or dot size out of range");
}

void TrabalhoPPLA::registro(const QString& cabecalho, const QString& dados)
{
    if (cabecalho.size() != 15)
        throw std::invalid_argument("label job: a format record header has 15 characters");
    // A line break inside the data would end the record early and turn the rest
    // into a printer command; other control characters would be commands too.
    QString limpos;
    limpos.reserve(dados.size());
    for (const QChar c : dados)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            limpos += c;
    registros_.append(cabecalho + limpos);
}

QByteArray TrabalhoPPLA::bytes(int copias) const
{
    QByteArray r;
    r += '\x02';
    r += 'L';
    r += Fim;
    r += 'H' + QByteArray::number(calor_).rightJustified(2, '0') + Fim;
    r += 'D' + QByteArray::number(pontoLargura_) + QByteArray::number(pontoAltura_) + Fim;
    for (const QString& linha : registros_)
        r += linha.toLatin1() + Fim;
    // The copy count is zero-padded to four digits: 1 gives "Q0001".
    r += 'Q' + QByteArray::number(copias).rightJustified(4, '0') + Fim;
    r += 'E' + Fim;
    return r;
}

QString CabecalhoRegistro(QChar tipo, int largura, int altura, int tamanho, int linha, int coluna)
{
    // Each field is zero-padded but never cut. tipo '2', sizes 1 and 1, tamanho 0, row 10 and
    // column 20 give "1211000" + "0010" + "0020", which is 15 characters; a tamanho above 999 or a
    // row or column above 9999 makes the header longer, and registro then throws.
    return QStringLiteral("1") + tipo + QString::number(largura % 10) + QString::number(altura % 10)
           + QStringLiteral("%1").arg(tamanho, 3, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(linha, 4, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(coluna, 4, 10, QLatin1Char('0'));
}

} // namespace printing
