/*
 * Holds text helpers for numbers, fields, documents, accents and case, and registers the general
 * transaction the query helpers run on. It also allocates keys for inserts, with retry.
 * AbreConsulta, ExecutaComando and BuscaLegendaParametro bind a DataSet to TransacaoGeral, so
 * DefineTransacaoGeral must come first or std::logic_error is thrown. GravaComNovaChave joins
 * ProximoID, DisputaDeChave and PausaDisputaDeChave: it proposes max+1 and calls the caller's
 * insert. On a unique violation of that column it pauses for growing intervals and retries a
 * bounded number of times.
 */
#include "common/UnFuncoes.h"

#include <QHash>

#include <algorithm>

namespace {

// Trimming of "blanks and control characters": every character up to U+0020.
QString aparaControles(const QString& texto)
{
    // Drops every character up to U+0020 from both ends, e.g. "\t 12 \n" gives "12"; text made
    // only of such characters gives an empty string.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    if (inicio == 0 && fim == texto.size())
        return texto;
    return texto.mid(inicio, fim - inicio);
}

// The ASCII ranges cover punctuation but skip apostrophe (0x27) and backslash (0x5C), so
// RetiraSimbolos keeps those two.
bool ehSimbolo(char16_t c)
{
    if ((c >= 0x21 && c <= 0x26) || (c >= 0x28 && c <= 0x2F) || (c >= 0x3A && c <= 0x40)
        || (c >= 0x7B && c <= 0x7E))
        return true;
    switch (c) {
    case 0x5B: case 0x5D: case 0x5E: case 0x5F: case 0x60:
    case 0xA3: case 0xA8: case 0xAA: case 0xAE: case 0xB4:
    case 0xB5: case 0xBA: case 0xBC: case 0xBD: case 0xBF:
    case 0xC6: case 0xD8: case 0xDD: case 0xDF: case 0xE6:
    case 0xF8: case 0xFD: case 0xFE: case 0x192:
        return true;
    default:
        return false;
    }
}

// The replacement of an accented character, or 0 when it is not in the table.
char16_t semAcento(char16_t c)
{
    // Only the listed letters are mapped; anything else, ñ for instance, returns 0 and
    // RetiraAcentos leaves it unchanged.
    switch (c) {
    case u'ª': return u'a';
    case u'º': case u'°': return u'o';
    case u'ç': return u'c';
    case u'Ç': return u'C';
    case u'ã': case u'â': case u'á': case u'à': case u'ä': return u'a';
    case u'Ã': case u'Â': case u'Á': case u'À': case u'Ä': return u'A';
    case u'é': case u'è': case u'ê': return u'e';
    case u'É': case u'È': case u'Ê': return u'E';
    case u'î': case u'í': case u'ì': case u'ï': return u'i';
    case u'Î': case u'Í': case u'Ì': case u'Ï': return u'I';
    case u'õ': case u'ô': case u'ó': case u'ò': case u'ö': return u'o';
    case u'Õ': case u'Ô': case u'Ò': case u'Ó': case u'Ö': return u'O';
    case u'û': case u'ú': case u'ù': case u'ü': return u'u';
    case u'Û': case u'Ú': case u'Ù': case u'Ü': return u'U';
    default: return 0;
    }
}

// Accepts uppercase ASCII letters, digits and # * + - . / : only; NormalizaLote uppercases before
// asking.
bool ehCaractereDeLote(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    switch (c) {
    case u'#': case u'*': case u'+': case u'-': case u'.': case u'/': case u':':
        return true;
    default:
        return false;
    }
}

} // namespace

// what() carries the same text as mensagem().
ErroCampoNaoEncontrado::ErroCampoNaoEncontrado()
    : std::runtime_error(mensagem().toStdString())
{
}

QString ErroCampoNaoEncontrado::mensagem()
{
    return QStringLiteral("Campo não encontrado.");
}

// Drops every dot and turns each comma into a dot, e.g. "1.234,56" gives "1234.56". Input must use
// the comma as its decimal mark, because "12.5" gives "125".
QString ConverteNumeroSQL(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u',')
            r += u'.';
        else if (c != u'.')
            r += c;
    }
    return r;
}

// Swaps the two marks in one pass, e.g. "1,234.5" becomes "1.234,5".
QString TrocaPontoVirgula(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return r;
}

// Fields count from 1 and empty fields count too. E.g. on "a;b;;c" with ";", field 3 is "", field
// 4 is "c", and field 5 or 0 throws ErroCampoNaoEncontrado.
QString RetornaCampo(const QString& texto, int campo, const QString& separador)
{
    if (campo < 1)
        throw ErroCampoNaoEncontrado();
    // With an empty or multi-character separator, the whole text is field 1 and no other field
    // exists.
    if (separador.size() != 1) {
        if (campo == 1)
            return texto;
        throw ErroCampoNaoEncontrado();
    }
    const QChar sep = separador.at(0);
    int numero = 1;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) != sep)
            continue;
        if (numero == campo)
            return texto.mid(inicio, i - inicio);
        ++numero;
        inicio = i + 1;
    }
    if (numero == campo)
        return texto.mid(inicio);
    throw ErroCampoNaoEncontrado();
}

QString RepeteTexto(const QString& texto, int vezes)
{
    // A zero or negative count gives an empty string.
    if (vezes <= 0)
        return QString();
    return texto.repeated(vezes);
}

// Trims blanks and controls, then pads with zeros on the left. Longer text keeps its rightmost
// characters, e.g. (" 42", 5) gives "00042" and ("123456", 4) gives "3456".
QString CompletaZeros(const QString& texto, int largura)
{
    if (largura <= 0)
        return QString();
    const QString t = aparaControles(texto);
    if (t.size() > largura)
        return t.right(largura);
    return QString(largura - t.size(), u'0') + t;
}

QString EscolheTexto(bool condicao, const QString& seVerdadeiro, const QString& seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

QString RetiraPontuacao(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c != u'.' && c != u',' && c != u'/' && c != u'-')
            r += c;
    }
    return r;
}

QString FormataCNPJCPF(const QString& texto)
{
    const QString t = RetiraPontuacao(texto);
    if (t.isEmpty())
        return QString();
    // mid() gives an empty piece past the end of t.
    const auto parte = [&t](int de, int ate) { return t.mid(de - 1, ate - de + 1); };
    // Fourteen or more characters take the CNPJ mask, fewer the CPF mask; e.g. "12345678901" gives
    // "123.456.789-01". Pieces past the end are empty, but their separators are still written.
    if (aparaControles(t).size() >= 14) {
        return parte(1, 2) + u'.' + parte(3, 5) + u'.' + parte(6, 8) + u'/' + parte(9, 12) + u'-'
            + parte(13, 14);
    }
    return parte(1, 3) + u'.' + parte(4, 6) + u'.' + parte(7, 9) + u'-' + parte(10, 11);
}

// Recomputes both check digits from the first nine digits and compares the whole 11-character
// result with texto. Any punctuation, extra character or non-digit in the first nine makes it
// false.
bool ValidaCPF(const QString& texto)
{
    if (texto.size() < 9)
        return false;
    int digitos[11];
    for (int i = 0; i < 9; ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        digitos[i] = c - u'0';
    }
    const auto digitoVerificador = [&digitos](int quantos) {
        int soma = 0;
        for (int i = 0; i < quantos; ++i)
            soma += digitos[i] * (quantos + 1 - i);
        const int resto = soma % 11;
        // A remainder of 0 or 1 gives 0, else 11 minus it; a sum of 162 leaves 8 and gives 3.
        return resto < 2 ? 0 : 11 - resto;
    };
    digitos[9] = digitoVerificador(9);
    digitos[10] = digitoVerificador(10);
    QString montado;
    montado.reserve(11);
    for (const int d : digitos)
        montado += QChar(u'0' + d);
    return texto == montado;
}

QString RetiraAcentos(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        if (const char16_t s = semAcento(c.unicode()))
            c = QChar(s);
    }
    return r;
}

QString RetiraSimbolos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (!ehSimbolo(c.unicode()))
            r += c;
    }
    // Symbols go first and the ends are trimmed after, e.g. " (A&B) " becomes "AB".
    return aparaControles(r);
}

// Lowercase ASCII is uppercased, and everything outside the allowed set, blanks and accented
// letters included, is dropped; e.g. "ab-12 c" gives "AB-12C".
QString NormalizaLote(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = u - u'a' + u'A';
        if (ehCaractereDeLote(u))
            r += QChar(u);
    }
    return r;
}

// Latin-1 letters are raised by a fixed offset. Other characters and valid surrogate pairs use
// QChar::toUpper, but only when the result takes the same number of UTF-16 units, so the length of
// r stays that of texto. Lone surrogates are left as they are.
QString MaiusculasLatin1(const QString& texto)
{
    QString r = texto;
    const qsizetype n = r.size();
    QChar* p = r.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                p[i] = QChar(char16_t(c - 0x20));
        } else if (c <= 0xFF) {
            // à-ö and ø-þ sit 0x20 above À-Ö and Ø-Þ; ÷ (F7), ß, ÿ and µ stay.
            if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
                p[i] = QChar(char16_t(c - 0x20));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, p[i + 1].unicode());
            const char32_t up = QChar::toUpper(cp);
            if (QChar::requiresSurrogates(up)) {
                p[i] = QChar(QChar::highSurrogate(up));
                p[i + 1] = QChar(QChar::lowSurrogate(up));
            }
            // Skips the low half of the pair just handled.
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            const char32_t up = QChar::toUpper(char32_t(c));
            if (!QChar::requiresSurrogates(up))
                p[i] = QChar(char16_t(up));
        }
    }
    return r;
}

// ---------------------------------------------------------------- query routines

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {
// Not owned here; whoever registers it must keep it alive while the helpers run.
platform::db::Transaction* transacaoGeral = nullptr;
}

void DefineTransacaoGeral(platform::db::Transaction* transacao)
{
    transacaoGeral = transacao;
}

platform::db::Transaction& TransacaoGeral()
{
    if (!transacaoGeral)
        throw std::logic_error("the general transaction was not registered");
    return *transacaoGeral;
}

static void preparaConsulta(platform::data::DataSet& consulta, const QString& comando)
{
    // Each call closes the data set and clears its SQL before binding it to the general
    // transaction, so whatever it held before is dropped.
    consulta.close();
    consulta.setSql(QString());
    consulta.setTransaction(&TransacaoGeral());
    consulta.setSql(comando);
}

void AbreConsulta(platform::data::DataSet& consulta, const QString& comando)
{
    preparaConsulta(consulta, comando);
    consulta.setFetchOnDemand(false);
    consulta.open();
}

void ExecutaComando(platform::data::DataSet& consulta, const QString& comando, bool commit)
{
    preparaConsulta(consulta, comando);
    consulta.execSql();
    // The commit covers everything pending in the general transaction, not only this command.
    if (commit)
        TransacaoGeral().commit();
}

std::int64_t ArredondaInteiro(const platform::db::Decimal& valor)
{
    return valor.rescaled(0).units();
}

QString BuscaLegendaParametro(const QString& coluna)
{
    // Captions used when tab_parametro holds a blank value for one of these columns; the lookup
    // uses the column name in upper case.
    static const QHash<QString, QString> padroes = {
        {QStringLiteral("NM_CT_FABRICA"), QStringLiteral("Fabricante")},
        {QStringLiteral("NM_LOCAL_ARM"), QStringLiteral("Local")},
        {QStringLiteral("NM_DIVISAO_ARM"), QStringLiteral("Divisão")},
        {QStringLiteral("NM_SUB_DIVISAO_ARM"), QStringLiteral("Sub-Divisão")},
        {QStringLiteral("NM_LOTE_PRODUTO"), QStringLiteral("Lote")},
        {QStringLiteral("NM_PADRAO_PRODUTO"), QStringLiteral("Padrão")},
        {QStringLiteral("NM_GRUPO_PRODUTO"), QStringLiteral("Grupo do Produto")},
        {QStringLiteral("DS_APRESENTACAO"), QStringLiteral("Apresentação")},
        {QStringLiteral("NM_CT_OUTROS_2"), QStringLiteral("Segmento 1")},
        {QStringLiteral("NM_CT_OUTROS_3"), QStringLiteral("Segmento 2")},
        {QStringLiteral("NM_CT_OUTROS_4"), QStringLiteral("Segmento 3")},
        {QStringLiteral("NM_CT_OUTROS_5"), QStringLiteral("Segmento 4")},
        {QStringLiteral("NM_CT_OUTROS_6"), QStringLiteral("Segmento 5")},
        {QStringLiteral("NM_CT_OUTROS_7"), QStringLiteral("Segmento 6")},
        {QStringLiteral("NM_CT_OUTROS_8"), QStringLiteral("Segmento 7")},
        {QStringLiteral("NM_CT_OUTROS_9"), QStringLiteral("Segmento 8")},
    };
    platform::data::DataSet consulta;
    AbreConsulta(consulta, QStringLiteral(" select ") + coluna + QStringLiteral(" from tab_parametro"));
    // An empty table reads as empty text.
    const QString texto = consulta.isEmpty() ? QString() : consulta.field(0).asString();
    consulta.close();
    // A blank value for an unlisted column is returned as read.
    if (texto.trimmed().isEmpty())
        return padroes.value(coluna.toUpper(), texto);
    return texto;
}

// ---------------------------------------------------------------- record keys

#include "platform/db/DatabaseError.h"

#include <QRandomGenerator>
#include <QThread>

namespace {
// Caps how many times GravaComNovaChave tries before a key clash is passed on.
constexpr int TentativasNovaChave = 12;
}

// Returns max+1, or 1 when the table is empty, the column is null in every row or the max is not
// positive; e.g. 41 gives 42 and -3 gives 1.
int ProximoID(platform::db::Transaction& transacao, const QString& tabela, const QString& coluna)
{
    platform::db::Query q(transacao, QStringLiteral(" select max(") + coluna + QStringLiteral(") as ultimo from ") + tabela);
    q.open();
    const std::int64_t ultimo = q.next() && !q.value(0).isNull() ? q.value(0).toInteger() : 0;
    return ultimo > 0 ? int(ultimo + 1) : 1;
}

bool DisputaDeChave(const platform::db::DatabaseError& erro, const QString& coluna)
{
    // Firebird names the column of the violated key: Problematic key value is ("ID_X" = 4).
    // Its pending insert in another transaction is reported the same way.
    return erro.kind() == platform::db::DatabaseError::Kind::UniqueViolation
        && erro.message().contains(QStringLiteral("Problematic key value is (\"") + coluna.trimmed().toUpper() + QStringLiteral("\" ="));
}

void PausaDisputaDeChave(int tentativa)
{
    // 5, 10, 20, ... ms, at most 320, with up to half again at random so that
    // workstations that collided once do not meet again in step.
    const int base = 5 << std::min(std::max(tentativa - 1, 0), 6);
    QThread::msleep(unsigned(base + int(QRandomGenerator::global()->bounded(base / 2 + 1))));
}

int GravaComNovaChave(platform::db::Transaction& transacao, const QString& tabela, const QString& coluna,
                      const std::function<void(int id)>& grava)
{
    int falhou = 0;
    for (int vez = 1;; ++vez) {
        // The next key is read again on every attempt, so rows written meanwhile by others are
        // seen.
        int id = ProximoID(transacao, tabela, coluna);
        // The row holding the key that failed may not be visible yet (its insert is pending).
        if (falhou != 0 && id <= falhou)
            id = falhou + 1;
        try {
            grava(id);
            return id;
        } catch (const platform::db::DatabaseError& e) {
            // Other errors, and a clash on the last allowed attempt, reach the caller unchanged.
            if (!DisputaDeChave(e, coluna) || vez >= TentativasNovaChave)
                throw;
            falhou = id;
        }
        // Reached only after a clash that will be retried.
        PausaDisputaDeChave(vez);
    }
}
