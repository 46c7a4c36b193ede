/*
 * Turns a PPLA label job into an image as the printer would print it. RenderizaEtiqueta reads the
 * job line by line: "Dxy" lines set the dot size kept in Desenho, records place text or a barcode
 * at a row counted from the bottom, and "E" ends the job. Text records get a fixed cell from
 * celulaFonte and fator, and Desenho scales each character into that cell. Code 39 and Code 128
 * records become element widths in dots, via ElementosCode39 or ValoresCode128 then
 * ModulosCode128, which desenhaCodigo draws as bars with optional text beneath.
 */
#include "printing/RenderizaEtiqueta.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace printing {

namespace {

// ------------------------------------------------------------------ Code 39

// Bars and spaces of each character, bar first: n narrow, w wide.
const QHash<QChar, const char*>& tabelaCode39()
{
    // Built once on first use; textoCode39 and ElementosCode39 both look characters up here.
    static const QHash<QChar, const char*> t = {
        {u'0', "nnnwwnwnn"}, {u'1', "wnnwnnnnw"}, {u'2', "nnwwnnnnw"}, {u'3', "wnwwnnnnn"},
        {u'4', "nnnwwnnnw"}, {u'5', "wnnwwnnnn"}, {u'6', "nnwwwnnnn"}, {u'7', "nnnwnnwnw"},
        {u'8', "wnnwnnwnn"}, {u'9', "nnwwnnwnn"}, {u'A', "wnnnnwnnw"}, {u'B', "nnwnnwnnw"},
        {u'C', "wnwnnwnnn"}, {u'D', "nnnnwwnnw"}, {u'E', "wnnnwwnnn"}, {u'F', "nnwnwwnnn"},
        {u'G', "nnnnnwwnw"}, {u'H', "wnnnnwwnn"}, {u'I', "nnwnnwwnn"}, {u'J', "nnnnwwwnn"},
        {u'K', "wnnnnnnww"}, {u'L', "nnwnnnnww"}, {u'M', "wnwnnnnwn"}, {u'N', "nnnnwnnww"},
        {u'O', "wnnnwnnwn"}, {u'P', "nnwnwnnwn"}, {u'Q', "nnnnnnwww"}, {u'R', "wnnnnnwwn"},
        {u'S', "nnwnnnwwn"}, {u'T', "nnnnwnwwn"}, {u'U', "wwnnnnnnw"}, {u'V', "nwwnnnnnw"},
        {u'W', "wwwnnnnnn"}, {u'X', "nwnnwnnnw"}, {u'Y', "wwnnwnnnn"}, {u'Z', "nwwnwnnnn"},
        {u'-', "nwnnnnwnw"}, {u'.', "wwnnnnwnn"}, {u' ', "nwwnnnwnn"}, {u'$', "nwnwnwnnn"},
        {u'/', "nwnwnnnwn"}, {u'+', "nwnnnwnwn"}, {u'%', "nnnwnwnwn"}, {u'*', "nwnnwnwnn"},
    };
    return t;
}

QString textoCode39(const QString& texto)
{
    QString r;
    // The '*' is dropped although the table has it, because ElementosCode39 adds it as start and
    // stop: "ab*c_" gives "ABC".
    for (QChar c : texto.toUpper())
        if (c != u'*' && tabelaCode39().contains(c))
            r += c;
    return r;
}

// ------------------------------------------------------------------ Code 128

// Bar and space widths in modules of the values 0 to 106 (106 is the stop).
const char* const Padroes128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int StartA = 103, StartB = 104, StartC = 105, Stop = 106;
// Value 100 means Code B in sets A and C but FNC4 in set B, which is why CodeB and Fnc4B share it.
constexpr int CodeB = 100, Shift = 98, Fnc4B = 100, Fnc4A = 101;

enum class Conjunto { A, B, C };

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a character in set A or B; -1 when the set has no such character.
int valorNoConjunto(char16_t c, Conjunto conjunto)
{
    // Set A maps control characters 0–31 to 64–95 and 32–95 to 0–63 (tab 9 → 73, 'A' 65 → 33); set
    // B maps 32–127 to 0–95 ('a' 97 → 65). A lacks lower case, B lacks control characters.
    if (conjunto == Conjunto::A) {
        if (c < 32)
            return c + 64;
        if (c < 96)
            return c - 32;
        return -1;
    }
    if (c >= 32 && c < 128)
        return c - 32;
    return -1;
}

// ------------------------------------------------------------------ text

struct Celula {
    int largura, altura;
};

// Fonts 0 to 8 have fixed cells; any other font takes its cell from the size selector, at least 1:
// size 3 gives 6 × (31 / 3) = 6 × 10.
Celula celulaFonte(QChar fonte, int tamanho)
{
    switch (fonte.unicode()) {
    case u'0': return {6, 10};
    case u'1': return {8, 12};
    case u'2': return {10, 16};
    case u'3': return {14, 24};
    case u'4': return {18, 32};
    case u'5': return {24, 40};
    case u'6': return {28, 48};
    case u'7': return {14, 24};
    case u'8': return {18, 32};
    default: {
        const int s = std::max(1, tamanho);
        return {2 * s, (10 * s + 1) / 3};
    }
    }
}

int fator(QChar c)
{
    // A magnification or dot-size digit 1–9 counts as itself; '0' or a non-digit counts as 1.
    return digito(c) && c != u'0' ? c.digitValue() : 1;
}

class Desenho {
public:
    explicit Desenho(QImage& imagem) : p_(&imagem)
    {
        fonte_ = QFont(QStringLiteral("DejaVu Sans Mono"));
        fonte_.setStyleHint(QFont::TypeWriter);
        // Characters must line up in cells, so a named font that is not fixed-pitch is replaced by
        // the system fixed font.
        if (!QFontInfo(fonte_).fixedPitch())
            fonte_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Set at 100 pixels; texto scales the painter so one 'M' advance and one font height
        // become exactly one cell.
        fonte_.setPixelSize(100);
        fonte_.setBold(true);
        p_.setRenderHint(QPainter::TextAntialiasing, true);
    }

    // Dot-size factors from the last D record; they multiply text cells and bar widths.
    int pontoLargura = 1, pontoAltura = 1;

    // A line of text whose cells' bottom edge stands at `base` (image y).
    void texto(const QString& s, int x, int base, Celula c)
    {
        if (s.isEmpty())
            return;
        const QFontMetricsF fm(fonte_, p_.device());
        const qreal avanco = fm.horizontalAdvance(QLatin1Char('M'));
        p_.save();
        p_.setFont(fonte_);
        p_.setPen(Qt::black);
        p_.translate(x, base);
        // For a 12 × 40 cell the x scale is 12 / avanco, so character i, drawn at i × avanco,
        // lands at x + 12i.
        p_.scale(c.largura / avanco, c.altura / fm.height());
        for (int i = 0; i < s.size(); ++i)
            p_.drawText(QPointF(i * avanco, -fm.descent()), QString(s.at(i)));
        p_.restore();
    }

    void barra(int x, int topo, int largura, int altura) { p_.fillRect(x, topo, largura, altura, Qt::black); }

private:
    QPainter p_;
    QFont fonte_;
};

// A barcode whose elements (bar first) are given in dots, with its text under it.
void desenhaCodigo(Desenho& d, const QList<int>& elementos, const QString& legivel, int x, int base, int alturaBarras)
{
    // Human-readable text uses font 1's 8 × 12 cell times the dot size.
    const Celula c{8 * d.pontoLargura, 12 * d.pontoAltura};
    int larguraTotal = 0;
    for (int e : elementos)
        larguraTotal += e;
    int baseBarras = base;
    if (!legivel.isEmpty()) {
        const int larguraTexto = int(legivel.size()) * c.largura;
        // Centred under the bars: 200 dots of bars and 10 characters (80 dots) start the text at x
        // + 60.
        d.texto(legivel, x + (larguraTotal - larguraTexto) / 2, base, c);
        // Bars stand above the text with a 2-dot gap; without text their bottom is the record's
        // row.
        baseBarras -= c.altura + 2;
    }
    int pos = x;
    for (int i = 0; i < elementos.size(); ++i) {
        // Even indices are bars, since elements start with a bar.
        if (i % 2 == 0)
            d.barra(pos, baseBarras - alturaBarras, elementos[i], alturaBarras);
        pos += elementos[i];
    }
}

} // namespace

QString ElementosCode39(const QString& texto)
{
    QString r;
    // "AB" becomes "*AB*": 4 characters × 9 elements plus 3 gaps give 39 elements.
    const QString simbolo = QLatin1Char('*') + textoCode39(texto) + QLatin1Char('*');
    for (int i = 0; i < simbolo.size(); ++i) {
        // Each character has 9 elements ending with a bar, so this narrow space keeps bar and
        // space alternating across characters.
        if (i > 0)
            r += QLatin1Char('n');
        r += QLatin1String(tabelaCode39().value(simbolo.at(i)));
    }
    return r;
}

QString TextoCode128(const QString& dados)
{
    // Only a leading A, B or C is a set character; any other first character stays in the text.
    if (!dados.isEmpty() && (dados.at(0) == u'A' || dados.at(0) == u'B' || dados.at(0) == u'C'))
        return dados.mid(1);
    return dados;
}

QList<int> ValoresCode128(const QString& dados)
{
    Conjunto conjunto = Conjunto::B;
    if (dados.startsWith(u'A'))
        conjunto = Conjunto::A;
    else if (dados.startsWith(u'C'))
        conjunto = Conjunto::C;
    const QString texto = TextoCode128(dados);
    QList<int> v;
    v << (conjunto == Conjunto::A ? StartA : conjunto == Conjunto::B ? StartB : StartC);
    // i advances only when a character is consumed; the set C fallback emits CodeB and loops again
    // on the same character.
    for (int i = 0; i < texto.size();) {
        if (conjunto == Conjunto::C) {
            // "C1234" gives 105, 12, 34; "C123" gives 105, 12, then CodeB (100) and '3' in set B
            // (19).
            if (i + 1 < texto.size() && digito(texto.at(i)) && digito(texto.at(i + 1))) {
                v << texto.at(i).digitValue() * 10 + texto.at(i + 1).digitValue();
                i += 2;
                continue;
            }
            // An odd digit or a character that is not a digit: the rest goes in set B.
            v << CodeB;
            conjunto = Conjunto::B;
            continue;
        }
        char16_t c = texto.at(i).unicode();
        // Characters beyond Latin-1 are encoded as '?'.
        if (c > 255)
            c = u'?';
        const Conjunto outro = conjunto == Conjunto::A ? Conjunto::B : Conjunto::A;
        if (c >= 128) {
            // Latin-1 above ASCII: FNC4 makes the next character's value count 128 more.
            v << (conjunto == Conjunto::A ? Fnc4A : Fnc4B);
            c -= 128;
        }
        if (const int proprio = valorNoConjunto(c, conjunto); proprio >= 0) {
            v << proprio;
        } else {
            // The one character the current set lacks goes through Shift.
            v << Shift << valorNoConjunto(c, outro);
        }
        ++i;
    }
    // The start counts once and each later value times its position: "B12" gives 104 + 1×17 + 2×18
    // = 157, and 157 % 103 = 54.
    int soma = v.first();
    for (int i = 1; i < v.size(); ++i)
        soma += i * v[i];
    v << soma % 103 << Stop;
    return v;
}

// Values must be 0–106 to index Padroes128; each data value yields 11 modules and the stop 13.
QList<int> ModulosCode128(const QList<int>& valores)
{
    QList<int> r;
    for (int valor : valores)
        for (const char* p = Padroes128[valor]; *p; ++p)
            r << (*p - '0');
    return r;
}

QImage RenderizaEtiqueta(const QByteArray& trabalho)
{
    // One pixel per dot on white, as a blank label.
    QImage imagem(LarguraEtiqueta, AlturaEtiqueta, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    Desenho d(imagem);
    const QList<QByteArray> linhas = trabalho.split('\n');
    for (QByteArray bruta : linhas) {
        if (bruta.endsWith('\r'))
            bruta.chop(1);
        const QString linha = QString::fromLatin1(bruta);
        // "E" ends the job; anything after it is ignored.
        if (linha == QLatin1String("E"))
            break;
        // "D12" sets width factor 1 and height factor 2.
        if (linha.size() == 3 && linha.at(0) == u'D' && digito(linha.at(1)) && digito(linha.at(2))) {
            d.pontoLargura = fator(linha.at(1));
            d.pontoAltura = fator(linha.at(2));
            continue;
        }
        // Lines shorter than a record header or not starting with rotation 1–4 are other commands
        // and are skipped; the rotation is read no further.
        if (linha.size() < 15 || linha.at(0) < u'1' || linha.at(0) > u'4')
            continue;
        const QChar tipo = linha.at(1);
        const QChar h = linha.at(2), v = linha.at(3);
        const int tamanho = linha.mid(4, 3).toInt();
        // Rows count from the bottom: row 260 gives image y 480 − 260 = 220.
        const int base = AlturaEtiqueta - linha.mid(7, 4).toInt();
        const int x = linha.mid(11, 4).toInt();
        const QString dados = linha.mid(15);
        if (digito(tipo)) {
            // "192200302000010" under D12: font 9 size 3 is 6 × 10, times 2 and 1 across and 2 and
            // 2 down, giving a 12 × 40 cell.
            Celula c = celulaFonte(tipo, tamanho);
            c.largura *= fator(h) * d.pontoLargura;
            c.altura *= fator(v) * d.pontoAltura;
            d.texto(dados, x, base, c);
            continue;
        }
        // A lower-case type draws the bars without human-readable text.
        const bool legivel = tipo.isUpper();
        // Narrow width comes from the vertical magnification digit and wide from the horizontal
        // one; "1E24…" gives narrow 4, so each Code 128 module is 4 dots.
        const int estreita = (digito(v) && v != u'0' ? v.digitValue() : 2) * d.pontoLargura;
        const int larga = (digito(h) && h != u'0' ? h.digitValue() : 5) * d.pontoLargura;
        QList<int> elementos;
        QString texto;
        switch (tipo.toUpper().unicode()) {
        case u'A':
            for (QChar e : ElementosCode39(dados))
                elementos << (e == u'w' ? larga : estreita);
            texto = textoCode39(dados);
            break;
        case u'E':
            for (int m : ModulosCode128(ValoresCode128(dados)))
                elementos << m * estreita;
            texto = TextoCode128(dados);
            break;
        default:
            continue; // symbologies these labels do not use
        }
        // The record's size is the bar height in dots.
        desenhaCodigo(d, elementos, legivel ? texto : QString(), x, base, tamanho);
    }
    return imagem;
}

} // namespace printing
