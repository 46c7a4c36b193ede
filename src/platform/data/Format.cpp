/*
 * Turns Decimal numbers and date-times into display text under mask strings, and reads numbers in
 * Brazilian notation back. A number mask is split by analisaMascara into up to three ';' sections,
 * each parsed by analisaSecao into placeholder items and counts, and parsed masks are cached per
 * thread by mascaraAnalisada. formatNumber picks a section, separaDigitos rounds the value to that
 * section's decimals as two digit strings, and aplicaSecao walks the section's items writing
 * digits, literals and group points. Date masks are read on the fly by formataData, which expands
 * the composite tokens by recursing on fixed masks. parseNumber checks the grouping and rewrites
 * the text with a '.' point before handing it to Decimal::parse.
 */
#include "Format.h"

#include <QHash>
#include <QVarLengthArray>
#include <vector>

using platform::db::Decimal;

namespace platform::data {

namespace {

// ---------------------------------------------------------------- numbers

struct ItemMascara {
    // Literal holds copied text, Zero and Cerquilha are the '0' and '#' digit placeholders, and
    // Ponto is the decimal point, which occurs at most once per section.
    enum Tipo : char { Literal, Zero, Cerquilha, Ponto };
    Tipo tipo;
    QString texto; // Literal only
};

// Example: "#,##0.00" gives inteiros 4, decimais 2, zeroInteiro 1, zeroDecimal 2 and agrupa true.
struct SecaoMascara {
    std::vector<ItemMascara> itens;
    int inteiros = 0;     // placeholders before the decimal point
    int decimais = 0;     // placeholders after it
    int zeroInteiro = 0;  // position, from the point leftwards (1 = units), of the leftmost '0'
    int zeroDecimal = 0;  // position, from the point rightwards, of the rightmost '0'
    bool agrupa = false;
    // True when the section text is empty; formatNumber then falls back to the positive section
    // or, for the positive one, to the plain number.
    bool vazia = true;
};

struct Mascara {
    SecaoMascara secoes[3];
    // Ranges from 1 to 3, because an empty mask still yields one empty section; sections past it
    // keep vazia = true.
    int quantidade = 1; // sections written in the mask
};

// Reads the section left to right, gathering consecutive literal characters into one Literal item
// that is closed whenever a placeholder or the point follows.
SecaoMascara analisaSecao(QStringView s)
{
    SecaoMascara sec;
    sec.vazia = s.isEmpty();
    bool depoisDoPonto = false;
    int zeroMaisAEsquerda = -1; // index, among the integer placeholders, of the first '0'
    QString literal;
    const auto fechaLiteral = [&] {
        if (!literal.isEmpty()) {
            sec.itens.push_back({ItemMascara::Literal, literal});
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A quoted run joins the pending literal without its quotes; an unclosed quote takes the
        // rest of the section, since j stops at the end and the loop then ends.
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < s.size() && s[j] != c)
                ++j;
            literal += s.mid(i + 1, j - i - 1);
            i = j;
        } else if (c == u'0' || c == u'#') {
            fechaLiteral();
            const auto tipo = c == u'0' ? ItemMascara::Zero : ItemMascara::Cerquilha;
            sec.itens.push_back({tipo, QString()});
            if (depoisDoPonto) {
                ++sec.decimais;
                if (tipo == ItemMascara::Zero)
                    sec.zeroDecimal = sec.decimais;
            } else {
                // zeroMaisAEsquerda records how many integer placeholders came before the first
                // '0'; it is turned into a position counted from the units after the scan.
                if (tipo == ItemMascara::Zero && zeroMaisAEsquerda < 0)
                    zeroMaisAEsquerda = sec.inteiros;
                ++sec.inteiros;
            }
        } else if (c == u'.') {
            // A second '.' is dropped entirely and becomes neither a literal nor a point.
            if (!depoisDoPonto) {
                fechaLiteral();
                sec.itens.push_back({ItemMascara::Ponto, QString()});
                depoisDoPonto = true;
            }
        } else if (c == u',') {
            // The ',' is consumed wherever it stands; it leaves no item and only switches grouping
            // on.
            sec.agrupa = true;
        } else {
            literal += c;
        }
    }
    fechaLiteral();
    // Example: "#0##" has its first '0' after one of four placeholders, so zeroInteiro = 4 - 1 =
    // 3, and at least three integer digits always show.
    if (zeroMaisAEsquerda >= 0)
        sec.zeroInteiro = sec.inteiros - zeroMaisAEsquerda;
    return sec;
}

// Splits on ';' outside quotes. The extra pass with i == size closes the last section, so "a;"
// gives two sections with the second one empty. Once three sections are read the loop stops, so
// "a;b;c;d" ignores d.
Mascara analisaMascara(const QString& mascara)
{
    Mascara m;
    qsizetype inicio = 0;
    int n = 0;
    QChar aspa;
    for (qsizetype i = 0; i <= mascara.size() && n < 3; ++i) {
        if (i < mascara.size()) {
            const QChar c = mascara.at(i);
            // Inside quotes every character, ';' included, is skipped until the matching quote.
            if (!aspa.isNull()) {
                if (c == aspa)
                    aspa = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                aspa = c;
                continue;
            }
            if (c != u';')
                continue;
        }
        m.secoes[n++] = analisaSecao(QStringView(mascara).mid(inicio, i - inicio));
        inicio = i + 1;
    }
    m.quantidade = n;
    return m;
}

// Returns a reference into the per-thread hash; an insert or clear on a later call can move
// entries, so callers finish with the reference before formatting again.
const Mascara& mascaraAnalisada(const QString& mascara)
{
    thread_local QHash<QString, Mascara> cache;
    auto it = cache.constFind(mascara);
    if (it != cache.constEnd())
        return *it;
    // At 256 masks the whole cache is dropped and then refilled as masks recur.
    if (cache.size() >= 256)
        cache.clear();
    return *cache.insert(mascara, analisaMascara(mascara));
}

using Digitos = QVarLengthArray<char, 48>;

// The absolute value of the number split into integer digits (no leading
// zeros; empty for zero) and exactly `decimais` decimal digits, rounded with
// halves away from zero.
void separaDigitos(const Decimal& valor, int decimais, Digitos& inteiros, Digitos& fracao)
{
    // The magnitude is computed in unsigned arithmetic, so the smallest int64 value negates
    // without overflow.
    std::uint64_t abs = valor.units() < 0 ? std::uint64_t(0) - std::uint64_t(valor.units())
                                          : std::uint64_t(valor.units());
    char buf[24];
    int n = 0;
    do {
        buf[n++] = char('0' + abs % 10);
        abs /= 10;
    } while (abs > 0);
    const int escala = valor.scale();
    // Digits are written least significant first; the padding makes sure there are more than
    // escala digits, so at least one integer digit (possibly '0') comes before the decimals.
    while (n <= escala)
        buf[n++] = '0';
    // buf holds the digits least significant first.
    Digitos todos; // integer digits then the kept decimals, most significant first
    for (int i = n - 1; i >= escala; --i)
        todos.append(buf[i]);
    const int mantidos = std::min(escala, decimais);
    for (int i = escala - 1; i >= escala - mantidos; --i)
        todos.append(buf[i]);
    // Only the first dropped digit is examined, which rounds the magnitude with halves going up. A
    // carry through all nines prepends a '1': 9.96 to one decimal gives 99, which becomes 100,
    // that is 10,0.
    if (escala > decimais && buf[escala - decimais - 1] >= '5') {
        qsizetype i = todos.size() - 1;
        while (i >= 0 && todos[i] == '9')
            todos[i--] = '0';
        if (i >= 0)
            ++todos[i];
        else
            todos.insert(todos.cbegin(), '1');
    }
    // When the value has fewer decimals than requested, zeros pad the fraction to exactly decimais
    // digits.
    for (int i = mantidos; i < decimais; ++i)
        todos.append('0');
    const qsizetype qtdInteiros = todos.size() - decimais;
    qsizetype primeiro = 0;
    // Leading zeros are stripped, so a value below one has no integer digits; aplicaSecao relies
    // on this to leave '#' placeholders blank.
    while (primeiro < qtdInteiros && todos[primeiro] == '0')
        ++primeiro;
    inteiros.clear();
    fracao.clear();
    inteiros.append(todos.constData() + primeiro, qtdInteiros - primeiro);
    fracao.append(todos.constData() + qtdInteiros, decimais);
}

// Works on the rounded digits, so -0.004 at two decimals counts as zero.
bool ehZero(const Digitos& inteiros, const Digitos& fracao)
{
    if (!inteiros.isEmpty())
        return false;
    for (const char c : fracao)
        if (c != '0')
            return false;
    return true;
}

// Used for an empty mask: the text of toPlainString with '.' turned into ','.
QString numeroSimples(const Decimal& valor)
{
    QString s = valor.toPlainString();
    s.replace(u'.', u',');
    return s;
}

// Writes the integer digits at positions de..ate (counted from the units,
// 1-based, de >= ate), with the grouping point after each group of three.
void escreveInteiros(QString& r, const Digitos& inteiros, int de, int ate, bool agrupa)
{
    // Position k maps to inteiros[len - k], so k = len is the most significant digit. A point
    // follows k when k - 1 is a positive multiple of three: 1234567 gets points after positions 7
    // and 4, giving 1.234.567.
    const int len = int(inteiros.size());
    for (int k = de; k >= ate; --k) {
        r += QLatin1Char(inteiros[len - k]);
        if (agrupa && k > 1 && (k - 1) % 3 == 0)
            r += u'.';
    }
}

// Walks the section's items once, writing the minus sign first when sinal is set.
QString aplicaSecao(const SecaoMascara& sec, const Digitos& inteiros, const Digitos& fracao,
                    bool sinal)
{
    const int len = int(inteiros.size());
    // mostrados is the number of decimals shown: at least up to the rightmost '0', and further out
    // to the last non-zero digit under '#'. For "0.0##", fracao 500 shows one digit and 520 shows
    // two.
    int mostrados = sec.zeroDecimal;
    for (int j = sec.decimais; j > mostrados; --j) {
        if (fracao[j - 1] != '0') {
            mostrados = j;
            break;
        }
    }
    QString r;
    r.reserve(len + sec.decimais + len / 3 + 8);
    if (sinal)
        r += u'-';
    // posicao counts integer placeholders down from sec.inteiros to 1; once it reaches 0, every
    // further placeholder is a decimal one.
    int posicao = sec.inteiros; // position of the next integer placeholder
    int decimal = 0;
    for (const ItemMascara& item : sec.itens) {
        switch (item.tipo) {
        case ItemMascara::Literal:
            r += item.texto;
            break;
        case ItemMascara::Ponto:
            // A section with no integer placeholders still prints every integer digit before the
            // point: ".00" turns 12.5 into 12,50 and 0.5 into ,50.
            if (sec.inteiros == 0 && len > 0)
                escreveInteiros(r, inteiros, len, 1, sec.agrupa);
            // The comma is written only when a decimal digit follows it, so "0.##" turns 3 into 3.
            if (mostrados > 0)
                r += u',';
            break;
        case ItemMascara::Zero:
        case ItemMascara::Cerquilha:
            if (posicao > 0) {
                const int k = posicao--;
                // At the first integer placeholder, digits beyond the placeholders are written
                // ahead of it: 12345 with "#0" prints 123 here, and then 4 and 5 in the two
                // placeholders.
                if (k == sec.inteiros && len > k)
                    escreveInteiros(r, inteiros, len, k + 1, sec.agrupa);
                // A position the number has gets its digit. A missing position gets '0' only
                // within zeroInteiro; otherwise it prints nothing and also skips its group point.
                if (k <= len)
                    r += QLatin1Char(inteiros[len - k]);
                else if (k <= sec.zeroInteiro)
                    r += u'0';
                else
                    break;
                if (sec.agrupa && k > 1 && (k - 1) % 3 == 0)
                    r += u'.';
            } else {
                // Decimal placeholders past mostrados print nothing, which drops trailing zeros
                // under '#'.
                ++decimal;
                if (decimal <= mostrados)
                    r += QLatin1Char(fracao[decimal - 1]);
            }
            break;
        }
    }
    return r;
}

// ---------------------------------------------------------------- dates

const char16_t* const kMesesCurtos[12] = {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                          u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const char16_t* const kMesesLongos[12] = {u"janeiro", u"fevereiro", u"março",    u"abril",
                                          u"maio",    u"junho",     u"julho",    u"agosto",
                                          u"setembro", u"outubro",  u"novembro", u"dezembro"};
// Sunday first.
const char16_t* const kDiasCurtos[7] = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
// Indexed by dayOfWeek() % 7: Qt numbers Monday 1 to Sunday 7, so Sunday maps to 0 and matches the
// Sunday-first order.
const char16_t* const kDiasLongos[7] = {u"domingo",      u"segunda-feira", u"terça-feira",
                                        u"quarta-feira", u"quinta-feira",  u"sexta-feira",
                                        u"sábado"};

// Fixed masks that ddddd, dddddd, t, tt and c expand into through recursion.
const QString kDataCurta = QStringLiteral("dd/mm/yyyy");
const QString kDataLonga = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
const QString kHoraCurta = QStringLiteral("hh:nn");
const QString kHoraLonga = QStringLiteral("hh:nn:ss");

// Left-pads with zeros up to digitos characters and never truncates, so a five-digit year under
// yyyy keeps all five digits.
void numero(QString& r, int valor, int digitos)
{
    QString s = QString::number(valor);
    if (s.size() < digitos)
        r += QString(digitos - s.size(), u'0');
    r += s;
}

// Each run of one repeated letter, compared without case, is one token whose length is qtd.
void formataData(QString& r, QStringView mascara, const QDate& d, const QTime& t, int profundidade)
{
    // Literals leave ultimo unchanged, so in "hh:mm" the ':' between the runs does not stop m from
    // meaning minutes; any letter token in between does stop it.
    char16_t ultimo = 0; // last letter token, upper case
    const qsizetype n = mascara.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = mascara[i];
        const char16_t u = c.toUpper().unicode();
        // Quoted text is copied without its quotes; an unclosed quote copies the rest of the mask,
        // and i then moves past the end.
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && mascara[j] != c)
                ++j;
            r += mascara.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        // Non-letters such as '/' and ':' are copied one character at a time; letters outside A to
        // Z after upper-casing, such as accented ones, land here too.
        if (u < u'A' || u > u'Z') {
            r += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && mascara[j].toUpper().unicode() == u)
            ++j;
        const int qtd = int(j - i);
        char16_t token = u;
        // Example: "hh:mm" gives H and then M, and the M becomes N (minutes); in "mm/hh" the M
        // stays a month because H comes after it.
        if (token == u'M' && ultimo == u'H')
            token = u'N';
        ultimo = token;
        switch (token) {
        // Exactly five d use the short date and six or more the long one; profundidade stops any
        // expansion past two nested levels.
        case u'D':
            if (qtd <= 2)
                numero(r, d.day(), qtd);
            else if (qtd == 3)
                r += QStringView(kDiasCurtos[d.dayOfWeek() % 7]);
            else if (qtd == 4)
                r += QStringView(kDiasLongos[d.dayOfWeek() % 7]);
            else if (profundidade < 2)
                formataData(r, qtd == 5 ? kDataCurta : kDataLonga, d, t, profundidade + 1);
            break;
        case u'M':
            if (qtd <= 2)
                numero(r, d.month(), qtd);
            else if (qtd == 3)
                r += QStringView(kMesesCurtos[d.month() - 1]);
            else
                r += QStringView(kMesesLongos[d.month() - 1]);
            break;
        // One or two y give the year modulo 100 padded to two digits; three or more give the year
        // padded to four.
        case u'Y':
            if (qtd <= 2)
                numero(r, d.year() % 100, 2);
            else
                numero(r, d.year(), 4);
            break;
        case u'H':
            // Runs longer than two still pad only to two digits; z pads to at most three.
            numero(r, t.hour(), std::min(qtd, 2));
            break;
        case u'N':
            numero(r, t.minute(), std::min(qtd, 2));
            break;
        case u'S':
            numero(r, t.second(), std::min(qtd, 2));
            break;
        case u'Z':
            numero(r, t.msec(), std::min(qtd, 3));
            break;
        case u'T':
            if (profundidade < 2)
                formataData(r, qtd == 1 ? kHoraCurta : kHoraLonga, d, t, profundidade + 1);
            break;
        case u'C':
            // The time follows only when it differs from 00:00:00.000, so a time with milliseconds
            // alone still prints hh:nn:ss.
            if (profundidade < 2) {
                formataData(r, kDataCurta, d, t, profundidade + 1);
                if (t != QTime(0, 0)) {
                    r += u' ';
                    formataData(r, kHoraLonga, d, t, profundidade + 1);
                }
            }
            break;
        // Letters with no meaning are copied as written, keeping their case, for the whole run.
        default:
            r += mascara.mid(i, qtd);
            break;
        }
        i = j;
    }
}

} // namespace

// Negatives take section 2 when it exists and is not empty; otherwise they take section 1 with a
// '-' prefix. Rounding uses the chosen section's decimals, and zero is tested only afterwards, so
// -0.001 under "0.00;(0.00)" counts as zero.
QString formatNumber(const QString& mascara, const Decimal& valor)
{
    const Mascara& m = mascaraAnalisada(mascara);
    if (m.secoes[0].vazia)
        return numeroSimples(valor);
    int indice = 0;
    if (valor.isNegative() && m.quantidade >= 2 && !m.secoes[1].vazia)
        indice = 1;
    Digitos inteiros;
    Digitos fracao;
    separaDigitos(valor, m.secoes[indice].decimais, inteiros, fracao);
    // A zero goes to the zero section, or to the positive one. When that section differs from the
    // one used for rounding, the digits are redone from a default Decimal at its decimal count,
    // and no sign is written.
    if (ehZero(inteiros, fracao)) {
        const int secaoZero = m.quantidade >= 3 && !m.secoes[2].vazia ? 2 : 0;
        if (secaoZero != indice)
            separaDigitos(Decimal(), m.secoes[secaoZero].decimais, inteiros, fracao);
        return aplicaSecao(m.secoes[secaoZero], inteiros, fracao, false);
    }
    // The sign is added only when the positive section serves a negative value; the negative
    // section supplies its own marks.
    return aplicaSecao(m.secoes[indice], inteiros, fracao, indice == 0 && valor.isNegative());
}

QString formatNumber(const QString& mascara, std::int64_t valor)
{
    // Integers go through Decimal::fromInteger and follow the same rules.
    return formatNumber(mascara, Decimal::fromInteger(valor));
}

QString formatDateTime(const QString& mascara, const QDateTime& valor)
{
    if (!valor.isValid())
        return QString();
    QString r;
    r.reserve(mascara.size() + 8);
    formataData(r, mascara, valor.date(), valor.time(), 0);
    return r;
}

// Checks the text while copying it into simples, which keeps only the sign, the digits and an
// optional '.' point for Decimal::parse; any rule broken returns nullopt.
std::optional<Decimal> parseNumber(const QString& texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    QString simples;
    simples.reserve(t.size());
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        simples += t[i++];
    bool algumDigito = false;
    int grupo = 0;       // digits in the current group of the integer part
    bool agrupado = false;
    for (; i < t.size() && t[i] != u','; ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            // A grouping point needs a group in front of it: the first group may hold one to three
            // digits and later ones exactly three. "1234.567" fails here because its first group
            // has four digits.
            if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3))
                return std::nullopt;
            agrupado = true;
            grupo = 0;
        } else if (c >= u'0' && c <= u'9') {
            simples += c;
            ++grupo;
            algumDigito = true;
        } else {
            return std::nullopt;
        }
    }
    // The last group before the comma or the end must also have three digits once any point was
    // seen, so "1.23" fails.
    if (agrupado && grupo != 3)
        return std::nullopt;
    // After the comma any non-digit fails, including a second comma, so only one comma is allowed.
    if (i < t.size()) { // the decimal comma
        simples += u'.';
        for (++i; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            simples += c;
            algumDigito = true;
        }
    }
    // A sign alone, or a bare ',', has no digit and is rejected.
    if (!algumDigito)
        return std::nullopt;
    // "12," leaves "12.", which is trimmed to "12" before parsing.
    if (simples.endsWith(u'.'))
        simples.chop(1);
    return Decimal::parse(simples);
}

} // namespace platform::data
