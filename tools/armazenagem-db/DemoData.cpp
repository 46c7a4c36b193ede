/*
 * Fills an empty warehouse database, inside one transaction, with a demonstration data set drawn
 * from a seeded generator. fill builds a Filler whose run() calls its steps in a fixed order:
 * fixed registers, users and screen grants, persons, products, locations with the order skeletons,
 * settings, transport modalities, a dated event timeline, shipping, accounting stock, packaging
 * and messages. Each step reads the ids and vectors that earlier steps left in the Filler. The
 * timeline writes movement headers and lines through shared prepared inserts and keeps its own map
 * of the balances those lines produce, so a later event only takes stock that earlier lines put in
 * place. screens, recordPseudoComponents and validCnpjCpf are defined outside the unnamed
 * namespace, next to fill.
 */
#include "DemoData.h"

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

// The story the data tells: "Distribuidora Campineira de Ferragens Ltda", a
// distributor of fasteners, tools, electrical, plumbing, paint, safety and
// building materials in Campinas (SP), with a branch in Sorocaba. Its warehouse
// has picking aisles ("Rua" / "Prédio" / "Nível"), receiving docks, goods in
// transit, a shortage location, consignment stock at its sales representatives
// and separation locations where orders are gathered for checking.
//
// Six months of history, relative to the day of the fill: purchases (with the
// supplier's invoice), sales (with our invoice), customer returns, inventory
// adjustments, losses, transfers (picking replenishment, consignment, shortages,
// order separation) and orders in each shipping phase: waiting for checking (-3),
// being counted (-4), labelled (-5) and dispatched in a shipment batch (-6), with
// the counting exits, tracking codes and phase log the program itself would have
// written. Every balance comes from the movement lines through the server's
// triggers; none is written here.
//
// Everything random comes from one std::mt19937 (whose output the standard fixes)
// reduced by our own arithmetic, so a seed gives the same data on every platform.

namespace demo {

using platform::db::Database;
using platform::db::DatabaseError;
using platform::db::Decimal;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// ---------------------------------------------------------------------------
// Small tools
// ---------------------------------------------------------------------------

class Rng {
public:
    // The Mersenne Twister engine is the whole state. Every draw in the fill comes from this one
    // object, so the order of the calls fixes the data as much as the seed does: adding, removing
    // or moving one draw shifts every later value.
    explicit Rng(unsigned seed) : g_(seed) {}
    // Uniform in [lo, hi] (multiply-shift reduction of a 32-bit draw).
    int range(int lo, int hi)
    {
        // An empty or reversed range returns lo without using a draw, so range(5, 5) leaves the
        // engine where it was.
        if (hi <= lo)
            return lo;
        // The span hi - lo + 1 is computed in 64 bits, so even the full int range cannot overflow.
        const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo) + 1;
        // The 32-bit draw times span, shifted right by 32, falls in [0, span). For range(0, 9), a
        // draw of 2^31 gives (2^31 × 10) >> 32 = 5, so the result is 5.
        return int(lo + std::int64_t((std::uint64_t(g_()) * span) >> 32));
    }
    // range(0, 99) has 100 outcomes, so chance(0) is never true, chance(100) is always true and
    // chance(30) is true for 30 of them.
    bool chance(int percent) { return range(0, 99) < percent; }
    // Returns a reference to one element drawn uniformly. The container must hold at least one
    // element.
    template <class C>
    auto& pick(C& c) { return c[size_t(range(0, int(c.size()) - 1))]; }
    // Array overload used for the fixed name tables; it returns the element by value.
    template <class T, size_t N>
    T pick(T (&a)[N]) { return a[range(0, int(N) - 1)]; }
    template <class C>
    void shuffle(C& c)
    {
        // Fisher–Yates from the back: position i swaps with a random position in [0, i], one draw
        // for each element after the first.
        for (int i = int(c.size()) - 1; i > 0; --i)
            std::swap(c[size_t(i)], c[size_t(range(0, i))]);
    }

private:
    std::mt19937 g_;
};

// The table literals are UTF-8 text with accents, so they are decoded with fromUtf8.
QString u(const char* s) { return QString::fromUtf8(s); }

// Truncates to n characters and then trims, so a cut that ends on a space leaves fewer than n
// characters.
QString fit(const QString& s, int n) { return s.left(n).trimmed(); }

// Cut at a word boundary.
QString fitWords(const QString& s, int n)
{
    if (s.size() <= n)
        return s;
    // lastIndexOf searches backwards from index n, so a space exactly at n counts. With no space
    // after the first character, the text is cut hard at n. For a 45-character text whose last
    // space before 40 is at 37, the first 37 characters are kept.
    const qsizetype cut = s.lastIndexOf(u' ', n);
    return (cut > 0 ? s.left(cut) : s.left(n)).trimmed();
}

// Upper case without accents or other marks, as search names are kept.
QString plainUpper(const QString& s)
{
    // Compatibility decomposition splits a letter such as ã into a base letter and a combining
    // mark, and turns forms such as º into a plain o.
    const QString d = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        // Drops the combining marks left by the decomposition, so Conceição becomes CONCEICAO.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Any other non-ASCII character, such as the degree sign, is dropped too. simplified()
        // then collapses the spaces left behind, so Joelho 90° PVC becomes JOELHO 90 PVC.
        if (c.unicode() < 128)
            out += c.toUpper();
    }
    return out.simplified();
}

// Draws n decimal digits, one draw each, with leading zeros allowed.
QString digits(Rng& r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + r.range(0, 9));
    return s;
}

// Zero-pads to at least width digits and keeps a longer number whole: pad(7, 3) is 007 and
// pad(1234, 3) is 1234.
QString pad(std::int64_t v, int width) { return QStringLiteral("%1").arg(v, width, 10, QChar(u'0')); }

// The modulo-11 check digit used by CPF and CNPJ. It adds each of the first weights.size() digits
// times its weight, so the string must hold at least that many digits.
int mod11Digit(const QString& d, const std::vector<int>& weights)
{
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += (d[qsizetype(i)].unicode() - u'0') * weights[i];
    const int r = sum % 11;
    // Remainders 0 and 1 give digit 0, and any other remainder r gives 11 - r. For 111444777 with
    // weights 10 to 2, the sum is 162 and 162 % 11 = 8, so the first digit is 3.
    return r < 2 ? 0 : 11 - r;
}

// Appends both CPF digits; the second is computed over the nine digits plus the first. 1114447773
// has a weighted sum of 204, which leaves 6, so the result is 11144477735.
QString cpfWithDigits(const QString& nine)
{
    QString s = nine;
    s += QChar(u'0' + mod11Digit(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    s += QChar(u'0' + mod11Digit(s, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return s;
}

// Same scheme for a CNPJ. Twelve digits take weights 5 to 2 and then 9 to 2; the thirteenth digit
// joins the second pass, with weights 6 to 2 and then 9 to 2.
QString cnpjWithDigits(const QString& twelve)
{
    QString s = twelve;
    s += QChar(u'0' + mod11Digit(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    s += QChar(u'0' + mod11Digit(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return s;
}

// Also true for an empty string, since the loop never runs. A CPF with all digits equal passes the
// modulo-11 test, which is why callers reject such numbers with this.
bool allSame(const QString& s)
{
    for (QChar c : s)
        if (c != s[0])
            return false;
    return true;
}

// EAN-13 check digit: the twelve digits are weighted 1 and 3 in turn from the left, and the check
// digit brings the sum up to a multiple of ten.
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // For 789100000001 the weighted sum is 7+24+9+3+3 = 46, so the digit is (10 - 6) % 10 = 4,
    // giving 7891000000014. The outer % 10 turns a sum already ending in 0 into digit 0 rather
    // than 10.
    return twelve + QChar(u'0' + (10 - sum % 10) % 10);
}

// Check digit of the 8-digit number of a tracking code (weights 8 6 4 2 3 5 9 7).
int trackingDigit(const QString& eight)
{
    static const int w[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (eight[i].unicode() - u'0') * w[i];
    const int r = sum % 11;
    // Remainder 0 gives 5, remainder 1 gives 0, and any other remainder r gives 11 - r. For
    // 52184300 the sum is 40+12+4+16+12+15+0+0 = 99, and 99 % 11 = 0, so the digit is 5.
    return r == 0 ? 5 : r == 1 ? 0 : 11 - r;
}

QString trackingCode(const QString& prefix, int number, const QString& suffix)
{
    // right(8) keeps the last eight digits if a number grows past eight, so the number part always
    // has 8 digits plus the check digit. trackingCode(SX, 52184300, BR) gives SX521843005BR.
    const QString eight = pad(number, 8).right(8);
    return prefix + eight + QChar(u'0' + trackingDigit(eight)) + suffix;
}

// Quantities carry three decimals as thousandths: qty(2500) is 2.500 and qty(1000) is one whole
// unit. money takes cents, so money(2700) is 27.00.
Decimal qty(std::int64_t thousandths) { return Decimal(thousandths, 3); }
Decimal money(std::int64_t cents) { return Decimal(cents, 2); }
// Centimetres with one decimal place: the integer is scaled by 10, so cm(120) is 120.0.
Decimal cm(int v) { return Decimal(std::int64_t(v) * 10, 1); }

// One prepared insert per table, reused for every row.
class Insert {
public:
    // The column names double as parameter names, so insert into T (A, B) values (:A, :B) is
    // prepared once here and executed once per row.
    Insert(Transaction& t, const char* table, std::initializer_list<const char*> cols)
    {
        QStringList names, params;
        for (const char* c : cols) {
            names << QString::fromLatin1(c);
            params << QStringLiteral(":") + QString::fromLatin1(c);
        }
        q_ = std::make_unique<Query>(t, QStringLiteral("insert into %1 (%2) values (%3)")
                                            .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")),
                                                 params.join(QStringLiteral(", "))));
        // The column count is kept so that each call can be checked, because parameters are bound
        // by position.
        n_ = int(names.size());
    }
    void operator()(std::initializer_list<Value> values)
    {
        // A call with a different number of values than columns throws before anything is bound;
        // the message gives both counts and the statement text.
        if (int(values.size()) != n_)
            throw DatabaseError::misuse(QStringLiteral("demo insert: %1 values for %2 columns").arg(values.size()).arg(n_),
                                        q_->sql());
        int i = 0;
        for (const Value& v : values)
            q_->setParam(i++, v);
        q_->execute();
    }

private:
    std::unique_ptr<Query> q_;
    int n_ = 0;
};

// Returns the first column of the first row as an integer. A query that returns no rows gives 0.
std::int64_t scalar(Transaction& t, const QString& sql)
{
    Query q(t, sql);
    q.open();
    return q.next() ? q.value(0).toInteger() : 0;
}

// Next free key: one above the highest existing one, and at least 1.
int nextKey(Transaction& t, const char* table, const char* column)
{
    // coalesce turns the max of an empty table into 0, so the first key is 1.
    const std::int64_t m = scalar(t, QStringLiteral("select coalesce(max(%1), 0) from %2")
                                         .arg(QString::fromLatin1(column), QString::fromLatin1(table)));
    // The clamp at 0 keeps keys positive even when a table holds only negative ids: a max of -7
    // still gives 1.
    return int(std::max<std::int64_t>(m, 0) + 1);
}

// Moves a weekend date back to the Friday before: Saturday by one day, Sunday by two. The result
// is never later than the input.
QDate weekday(QDate d)
{
    if (d.dayOfWeek() == 6)
        return d.addDays(-1);
    if (d.dayOfWeek() == 7)
        return d.addDays(-2);
    return d;
}

// ---------------------------------------------------------------------------
// Reference data
// ---------------------------------------------------------------------------

struct StateDef { const char* uf; const char* name; };
// Written first, since the cities that follow refer to these state codes.
const StateDef kStates[] = {
    {"AC", "Acre"}, {"AL", "Alagoas"}, {"AP", "Amapá"}, {"AM", "Amazonas"}, {"BA", "Bahia"},
    {"CE", "Ceará"}, {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
    {"MA", "Maranhão"}, {"MT", "Mato Grosso"}, {"MS", "Mato Grosso do Sul"}, {"MG", "Minas Gerais"},
    {"PA", "Pará"}, {"PB", "Paraíba"}, {"PR", "Paraná"}, {"PE", "Pernambuco"}, {"PI", "Piauí"},
    {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"},
    {"RO", "Rondônia"}, {"RR", "Roraima"}, {"SC", "Santa Catarina"}, {"SP", "São Paulo"},
    {"SE", "Sergipe"}, {"TO", "Tocantins"},
};

// City, state, range of the first five CEP digits, area code, weight in the draw.
struct CityDef { const char* name; const char* uf; int cepLo, cepHi, ddd, weight; };
// pickCity draws cities in proportion to the weight column, so weight 14 is picked fourteen times
// as often as weight 1. CEP bounds below 10000 print with a leading zero: 1000 becomes 01000.
const CityDef kCities[] = {
    {"Campinas", "SP", 13010, 13099, 19, 14}, {"São Paulo", "SP", 1000, 5999, 11, 12},
    {"Jundiaí", "SP", 13200, 13219, 11, 4}, {"Sorocaba", "SP", 18010, 18109, 15, 4},
    {"Ribeirão Preto", "SP", 14010, 14099, 16, 3}, {"São José dos Campos", "SP", 12210, 12248, 12, 3},
    {"Santos", "SP", 11010, 11095, 13, 2}, {"Piracicaba", "SP", 13400, 13427, 19, 3},
    {"Bauru", "SP", 17010, 17099, 14, 2}, {"São José do Rio Preto", "SP", 15010, 15099, 17, 2},
    {"Guarulhos", "SP", 7010, 7299, 11, 2}, {"Osasco", "SP", 6010, 6299, 11, 1},
    {"Santo André", "SP", 9010, 9290, 11, 1}, {"São Bernardo do Campo", "SP", 9710, 9899, 11, 1},
    {"Limeira", "SP", 13480, 13486, 19, 2}, {"Americana", "SP", 13465, 13479, 19, 2},
    {"Indaiatuba", "SP", 13330, 13349, 19, 2}, {"Valinhos", "SP", 13270, 13279, 19, 2},
    {"Sumaré", "SP", 13170, 13182, 19, 2}, {"Hortolândia", "SP", 13183, 13188, 19, 1},
    {"Taubaté", "SP", 12010, 12099, 12, 1}, {"Rio de Janeiro", "RJ", 20010, 23799, 21, 4},
    {"Niterói", "RJ", 24010, 24390, 21, 1}, {"Petrópolis", "RJ", 25610, 25780, 24, 1},
    {"Volta Redonda", "RJ", 27210, 27290, 24, 1}, {"Belo Horizonte", "MG", 30110, 31999, 31, 3},
    {"Uberlândia", "MG", 38400, 38415, 34, 2}, {"Juiz de Fora", "MG", 36010, 36099, 32, 1},
    {"Contagem", "MG", 32010, 32399, 31, 1}, {"Pouso Alegre", "MG", 37550, 37559, 35, 1},
    {"Poços de Caldas", "MG", 37701, 37719, 35, 1}, {"Curitiba", "PR", 80010, 82999, 41, 3},
    {"Londrina", "PR", 86010, 86099, 43, 2}, {"Maringá", "PR", 87010, 87099, 44, 1},
    {"Ponta Grossa", "PR", 84010, 84099, 42, 1}, {"Cascavel", "PR", 85801, 85822, 45, 1},
    {"Florianópolis", "SC", 88010, 88099, 48, 1}, {"Joinville", "SC", 89201, 89239, 47, 2},
    {"Blumenau", "SC", 89010, 89099, 47, 1}, {"Chapecó", "SC", 89801, 89816, 49, 1},
    {"Criciúma", "SC", 88801, 88819, 48, 1}, {"Porto Alegre", "RS", 90010, 91999, 51, 2},
    {"Caxias do Sul", "RS", 95010, 95124, 54, 1}, {"Pelotas", "RS", 96010, 96099, 53, 1},
    {"Santa Maria", "RS", 97010, 97119, 55, 1}, {"Passo Fundo", "RS", 99010, 99099, 54, 1},
    {"Salvador", "BA", 40010, 42599, 71, 2}, {"Feira de Santana", "BA", 44001, 44099, 75, 1},
    {"Vitória da Conquista", "BA", 45000, 45099, 77, 1}, {"Goiânia", "GO", 74003, 74899, 62, 2},
    {"Anápolis", "GO", 75001, 75139, 62, 1}, {"Rio Verde", "GO", 75901, 75909, 64, 1},
    {"Brasília", "DF", 70040, 72799, 61, 2}, {"Vitória", "ES", 29010, 29099, 27, 1},
    {"Vila Velha", "ES", 29100, 29129, 27, 1}, {"Recife", "PE", 50010, 52999, 81, 1},
    {"Caruaru", "PE", 55002, 55099, 81, 1}, {"Fortaleza", "CE", 60010, 61599, 85, 1},
    {"Campo Grande", "MS", 79002, 79124, 67, 1}, {"Dourados", "MS", 79800, 79849, 67, 1},
    {"Cuiabá", "MT", 78005, 78099, 65, 1}, {"Rondonópolis", "MT", 78700, 78749, 66, 1},
    {"Belém", "PA", 66010, 66999, 91, 1}, {"Manaus", "AM", 69005, 69099, 92, 1},
    {"João Pessoa", "PB", 58010, 58099, 83, 1}, {"Natal", "RN", 59010, 59139, 84, 1},
    {"Maceió", "AL", 57010, 57099, 82, 1}, {"Aracaju", "SE", 49010, 49099, 79, 1},
    {"Teresina", "PI", 64000, 64099, 86, 1}, {"São Luís", "MA", 65010, 65099, 98, 1},
    {"Palmas", "TO", 77001, 77270, 63, 1}, {"Porto Velho", "RO", 76801, 76834, 69, 1},
    {"Rio Branco", "AC", 69900, 69923, 68, 1}, {"Macapá", "AP", 68900, 68911, 96, 1},
    {"Boa Vista", "RR", 69301, 69339, 95, 1},
};

// Given names used for individuals, contacts and collectors. individualName takes the female list
// 45% of the time.
const char* const kMaleNames[] = {
    "João", "José", "Antônio", "Carlos", "Paulo", "Pedro", "Lucas", "Luiz", "Marcos", "Gabriel",
    "Rafael", "Daniel", "Marcelo", "Bruno", "Eduardo", "Felipe", "Raimundo", "Rodrigo", "Manoel",
    "Mateus", "André", "Fernando", "Fábio", "Leonardo", "Gustavo", "Guilherme", "Thiago", "Ricardo",
    "Sérgio", "Roberto", "Márcio", "Alexandre", "Vinícius", "Diego", "Renato", "Júlio", "Cláudio",
    "Wagner", "Edson", "Otávio",
};
const char* const kFemaleNames[] = {
    "Maria", "Ana", "Francisca", "Juliana", "Adriana", "Márcia", "Fernanda", "Patrícia", "Aline",
    "Sandra", "Camila", "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana", "Vanessa",
    "Mariana", "Gabriela", "Vera", "Larissa", "Cláudia", "Beatriz", "Rita", "Sônia", "Renata",
    "Eliane", "Simone", "Natália", "Cristiane", "Carla", "Débora", "Rosângela", "Daniela",
    "Aparecida", "Fabiana", "Lúcia", "Tatiane", "Priscila",
};
// Surnames; they also fill the %S placeholder of the company name patterns and name the
// representative firms.
const char* const kSurnames[] = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima",
    "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes",
    "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade", "Moreira", "Nunes", "Marques",
    "Machado", "Mendes", "Freitas", "Cardoso", "Ramos", "Gonçalves", "Santana", "Teixeira", "Araújo",
    "Pinto", "Moura", "Cavalcanti", "Campos", "Correia", "Monteiro", "Batista", "Borges", "Azevedo",
    "Medeiros", "Barros", "Prado", "Toledo", "Camargo", "Bueno", "Siqueira", "Pires", "Guimarães",
    "Brandão", "Figueiredo", "Nogueira", "Sampaio", "Tavares", "Coelho",
};
// Place words; they fill the %P placeholder of the company patterns and name customers' delivery
// sites.
const char* const kPlaces[] = {
    "Bandeirantes", "Vale Verde", "Santa Luzia", "Boa Vista", "Nova Esperança", "Três Irmãos",
    "Serra Azul", "Rio Claro", "Planalto", "Progresso", "Sol Nascente", "Paulista", "Primavera",
    "Aliança", "Horizonte", "Estrela", "União", "Ipiranga", "Mantiqueira", "Tietê", "Atlântico",
    "Cruzeiro", "Santa Rita", "São Jorge", "São Cristóvão", "Santo Antônio", "Bom Jesus", "Vitória",
    "Imperial", "Pioneira", "Moderna", "Universal", "Itamaraty", "Guarani", "Jequitibá", "Araucária",
    "Ipê Amarelo", "Capital", "Metropolitana", "Alvorada", "Triângulo", "Litoral", "Cerrado",
    "Colonial", "Continental", "Bela Vista", "Monte Alegre", "Pinheiros", "Esplanada", "Jaraguá",
    "Anhanguera", "Paineiras", "Bom Retiro", "Santa Clara", "Quatro Estações", "Rio Branco",
    "Sete Lagoas", "Água Branca", "Serra Dourada", "Cachoeira",
};
// Street names for generated addresses, one draw per address, as for the districts below.
const char* const kStreets[] = {
    "Rua Sete de Setembro", "Rua Quinze de Novembro", "Avenida Tiradentes", "Rua Dom Pedro II",
    "Avenida Getúlio Vargas", "Rua Santos Dumont", "Rua Marechal Deodoro", "Rua Rui Barbosa",
    "Rua Castro Alves", "Avenida Brasil", "Rua Barão do Rio Branco", "Rua José Bonifácio",
    "Rua Floriano Peixoto", "Avenida da Independência", "Rua das Flores", "Rua dos Andradas",
    "Rua Princesa Isabel", "Avenida Visconde de Mauá", "Rua Bento Gonçalves", "Avenida Duque de Caxias",
    "Rua das Palmeiras", "Rua dos Ipês", "Avenida das Indústrias", "Rua Treze de Maio",
    "Rua Benjamin Constant", "Avenida Presidente Kennedy", "Rua Padre Anchieta", "Rua Voluntários da Pátria",
    "Avenida Marginal", "Avenida Norte-Sul", "Rua do Comércio", "Rua Coronel Quirino",
    "Avenida Francisco Glicério", "Rua Amador Bueno", "Travessa São Benedito", "Alameda dos Jasmins",
    "Rua Cândido Portinari", "Rua Monteiro Lobato", "Avenida Santa Isabel", "Rua Antônio Carlos Gomes",
};
const char* const kDistricts[] = {
    "Centro", "Jardim América", "Vila Nova", "Distrito Industrial", "Parque Industrial", "Jardim das Flores",
    "Boa Vista", "São José", "Santa Cruz", "Jardim Europa", "Cidade Nova", "Vila Operária", "Jardim Paulista",
    "Parque São Quirino", "Vila Industrial", "Jardim Primavera", "Bairro Alto", "Jardim Planalto",
    "Vila Rica", "Chácara da Barra",
};

// ---------------------------------------------------------------------------
// Registers
// ---------------------------------------------------------------------------

struct ApresDef { const char* sg; const char* ds; int stockLo, stockHi; bool decimal; };
// Baseline quantities (a class-B product's typical stock) per presentation.
const ApresDef kApres[] = {
    {"UN", "Unidade", 40, 200, false}, {"CX", "Caixa", 10, 60, false}, {"PCT", "Pacote", 20, 80, false},
    {"FD", "Fardo", 5, 30, false}, {"KG", "Quilograma", 50, 400, true}, {"RL", "Rolo", 10, 60, false},
    {"PC", "Peça", 20, 120, false}, {"PAR", "Par", 30, 150, false}, {"SC", "Saco", 40, 200, false},
    {"GL", "Galão", 10, 60, false}, {"LT", "Lata", 10, 60, false}, {"BR", "Barra", 20, 120, false},
    {"BD", "Balde", 8, 40, false}, {"M", "Metro", 100, 600, true}, {"JG", "Jogo", 5, 30, false},
    {"DZ", "Dúzia", 5, 30, false},
};

// A family of products: a base name and lists of variants, one of each is taken.
struct Family {
    // Base name of the product; one entry of each variant list is appended after it, separated by
    // a space.
    const char* base;
    // One entry is drawn from each inner list in list order, so a family with lists of 4 and 7
    // entries gives 28 possible names.
    std::vector<std::vector<const char*>> variants;
    // Presentation code, looked up through apres_. It sets the unit and whether quantities may be
    // fractional.
    const char* apres;
    // Unit cost is drawn uniformly in cents between these bounds; the sale price is derived from
    // it.
    int costLo, costHi; // cents
    // lot means the product carries lot numbers; graded means its balances are split by quality
    // standard.
    bool lot, graded;
};

// One product group: its register row, its code prefix, an activity found by name among the
// TAB_ATIVIDADE rows, the supplier name patterns and the families its products are built from.
struct GroupDef {
    const char* name;
    const char* sg;
    const char* prefix;   // product code prefix
    const char* activity; // product application
    // Index into kCostCentres, so it must stay below that table's five entries.
    int costCentre;       // index into kCostCentres
    // Name patterns for the suppliers making this group. Each pattern holds a placeholder, so
    // filling it always sets the supplier's brand.
    std::vector<const char*> supplierPatterns;
    std::vector<Family> families;
};

// Built once on the first call and returned by reference. The group order here is the order of the
// group ids, and it drives the round-robin that assigns suppliers and products.
const std::vector<GroupDef>& groups()
{
    // Shared variant lists: steel for masculine product names, steelF for feminine ones,
    // colorsBasic for sockets and switches.
    static const std::vector<const char*> steel = {"Inox", "Zincado", "Bicromatizado", "Galvanizado a Fogo"};
    static const std::vector<const char*> steelF = {"Inox", "Zincada", "Bicromatizada", "Galvanizada a Fogo"};
    static const std::vector<const char*> colorsBasic = {"Branca", "Preta", "Cinza"};
    static const std::vector<GroupDef> g = {
        {"Fixação", "FIX", "FIX", "Construção Civil", 0,
         {"Metalúrgica %P", "Parafusos %P", "Indústria de Parafusos %S", "Fixadores %P"},
         {
             {"Parafuso Sextavado", {steel, {"M6 x 20 mm", "M6 x 30 mm", "M8 x 25 mm", "M8 x 40 mm", "M10 x 50 mm", "M12 x 60 mm", "M16 x 80 mm"}}, "CX", 1800, 9500, false, false},
             {"Parafuso Phillips Cabeça Chata", {{"Zincado", "Inox", "Preto"}, {"3,5 x 25 mm", "4,0 x 30 mm", "4,2 x 32 mm", "4,5 x 40 mm", "5,0 x 50 mm", "6,0 x 60 mm"}}, "CX", 1200, 6500, false, false},
             {"Parafuso Autobrocante", {{"Zincado", "Galvanizado"}, {"4,2 x 13 mm", "4,8 x 19 mm", "5,5 x 25 mm", "6,3 x 32 mm"}}, "CX", 2500, 8900, false, false},
             {"Porca Sextavada", {steelF, {"M5", "M6", "M8", "M10", "M12", "M16", "M20"}}, "CX", 900, 5200, false, false},
             {"Arruela Lisa", {steelF, {"1/4 pol", "5/16 pol", "3/8 pol", "1/2 pol", "5/8 pol"}}, "CX", 700, 3900, false, false},
             {"Bucha de Nylon", {{"com Anel", "Universal", "Tipo S"}, {"S6", "S8", "S10", "S12"}}, "PCT", 600, 2800, false, false},
             {"Barra Roscada", {{"Zincada", "Inox"}, {"1/4 pol x 1 m", "3/8 pol x 1 m", "1/2 pol x 1 m", "M8 x 1 m"}}, "BR", 450, 3800, false, false},
             {"Rebite de Repuxo", {{"Alumínio", "Inox"}, {"3,2 x 8 mm", "4,0 x 10 mm", "4,8 x 12 mm"}}, "CX", 1500, 7400, false, false},
             {"Chumbador Parabolt", {{"Zincado", "Inox"}, {"3/8 x 3 pol", "1/2 x 4 pol", "5/8 x 5 pol"}}, "CX", 4500, 18900, false, false},
             {"Prego com Cabeça", {{"12 x 12", "15 x 15", "17 x 21", "18 x 27", "19 x 36"}, {"Polido", "Galvanizado"}}, "KG", 1100, 2400, false, false},
             {"Corrente Galvanizada", {{"3 mm", "4 mm", "5 mm", "6 mm", "8 mm"}, {"Elo Curto", "Elo Longo"}}, "M", 350, 1900, false, false},
         }},
        {"Ferramentas Manuais", "FERR", "FER", "Manutenção Industrial", 0,
         {"Ferramentas %P", "Indústria de Ferramentas %S", "Forjaria %P"},
         {
             {"Alicate", {{"Universal", "de Corte Diagonal", "de Bico Meia-Cana", "de Pressão", "Desencapador"}, {"6 pol", "8 pol", "10 pol"}, {"Isolado 1000 V", "Cabo Emborrachado"}}, "UN", 1900, 8900, false, false},
             {"Chave de Fenda", {{"Isolada", "Cabo Emborrachado"}, {"1/8 x 4 pol", "3/16 x 6 pol", "1/4 x 6 pol", "5/16 x 8 pol"}}, "UN", 650, 2900, false, false},
             {"Chave Phillips", {{"Isolada", "Cabo Emborrachado"}, {"1/8 x 3 pol", "3/16 x 4 pol", "1/4 x 6 pol"}}, "UN", 650, 2900, false, false},
             {"Chave Combinada", {{"8 mm", "10 mm", "13 mm", "17 mm", "19 mm", "22 mm", "24 mm"}, {"Cromo Vanádio", "Aço Carbono"}}, "UN", 900, 5400, false, false},
             {"Martelo", {{"de Unha", "de Bola", "de Borracha", "Pena"}, {"300 g", "500 g", "27 mm"}}, "UN", 1500, 6200, false, false},
             {"Trena", {{"Emborrachada", "de Aço", "de Fibra"}, {"3 m", "5 m", "8 m", "30 m", "50 m"}}, "UN", 900, 7900, false, false},
             {"Nível de Alumínio", {{"12 pol", "18 pol", "24 pol", "40 cm", "60 cm"}, {"com Ímã", "Sem Ímã"}}, "UN", 1800, 8900, false, false},
             {"Serrote", {{"Profissional", "Costa Reforçada"}, {"18 pol", "20 pol", "22 pol"}}, "UN", 2200, 6900, false, false},
             {"Jogo de Chaves Allen", {{"9 Peças", "10 Peças"}, {"Milimétrico", "Polegada"}}, "JG", 1500, 5900, false, false},
             {"Broca para Concreto", {{"Ponta de Widia", "SDS Plus"}, {"5 mm", "6 mm", "8 mm", "10 mm", "12 mm"}}, "UN", 350, 3800, false, false},
             {"Broca de Aço Rápido", {{"2 mm", "3 mm", "4 mm", "5 mm", "6 mm", "8 mm", "10 mm"}, {"DIN 338", "Titanizada"}}, "UN", 250, 2600, false, false},
         }},
        {"Material Elétrico", "ELET", "ELE", "Instalações Elétricas", 1,
         {"Condutores Elétricos %P", "Indústria Eletromecânica %S", "Iluminação %P", "Eletro %P"},
         {
             {"Cabo Flexível", {{"1,5 mm²", "2,5 mm²", "4,0 mm²", "6,0 mm²", "10 mm²"}, {"Preto", "Azul", "Vermelho", "Verde", "Branco", "Amarelo"}, {"750 V Rolo 100 m"}}, "RL", 9900, 89000, true, false},
             {"Disjuntor", {{"Monopolar", "Bipolar", "Tripolar"}, {"10 A", "16 A", "20 A", "25 A", "32 A", "40 A", "50 A", "63 A"}, {"Curva C"}}, "UN", 850, 9800, false, false},
             {"Tomada", {{"2P+T 10 A", "2P+T 20 A"}, colorsBasic, {"4x2 com Placa", "Sistema Modular"}}, "UN", 450, 2200, false, false},
             {"Interruptor", {{"Simples", "Paralelo", "Duplo", "Bipolar"}, {"10 A"}, colorsBasic}, "UN", 380, 2400, false, false},
             {"Lâmpada LED", {{"Bulbo", "Tubular T8", "Vela", "PAR20"}, {"9 W", "12 W", "15 W", "18 W", "20 W"}, {"3000 K", "4000 K", "6500 K"}}, "UN", 450, 2900, false, false},
             {"Fita Isolante", {{"Antichama", "de Autofusão", "Colorida"}, {"19 mm x 5 m", "19 mm x 10 m", "19 mm x 20 m"}}, "UN", 250, 2100, false, false},
             {"Eletroduto Corrugado", {{"Amarelo", "Laranja", "Preto"}, {"3/4 pol Rolo 50 m", "1 pol Rolo 50 m", "25 mm Rolo 50 m"}}, "RL", 3500, 9800, false, false},
             {"Caixa de Luz 4x2", {{"PVC Amarela", "Metálica"}, {"Embutir", "Sobrepor"}}, "UN", 90, 650, false, false},
             {"Plugue", {{"Macho 2P+T", "Fêmea 2P+T"}, {"10 A", "20 A"}}, "UN", 250, 1100, false, false},
             {"Cabo de Aço", {{"1/8 pol", "3/16 pol", "1/4 pol", "5/16 pol"}, {"Galvanizado", "Revestido PVC"}}, "M", 180, 1200, false, false},
         }},
        {"Hidráulica", "HIDR", "HID", "Instalações Hidráulicas", 1,
         {"Tubos e Conexões %P", "Plásticos %P", "Metais Sanitários %S"},
         {
             {"Tubo PVC Soldável", {{"20 mm", "25 mm", "32 mm", "40 mm", "50 mm", "60 mm"}, {"Barra 6 m"}}, "BR", 1200, 9800, false, false},
             {"Tubo PVC Esgoto", {{"40 mm", "50 mm", "75 mm", "100 mm", "150 mm"}, {"Barra 6 m"}}, "BR", 1500, 12800, false, false},
             {"Joelho 90° PVC Soldável", {{"20 mm", "25 mm", "32 mm", "40 mm", "50 mm"}, {"Marrom", "com Bucha de Latão"}}, "UN", 60, 1400, false, false},
             {"Tê PVC Soldável", {{"20 mm", "25 mm", "32 mm", "40 mm", "50 mm"}, {"Marrom", "Redução"}}, "UN", 90, 1800, false, false},
             {"Curva 90° PVC Esgoto", {{"40 mm", "50 mm", "75 mm", "100 mm"}, {"Curta", "Longa"}}, "UN", 250, 2400, false, false},
             {"Registro de Gaveta", {{"Bruto", "Cromado"}, {"1/2 pol", "3/4 pol", "1 pol", "1.1/4 pol"}}, "UN", 2500, 9800, false, false},
             {"Registro de Pressão", {{"Base 1/2 pol", "Base 3/4 pol"}, {"Acabamento Cromado", "Acabamento Quadrado"}}, "UN", 2900, 11900, false, false},
             {"Torneira", {{"de Jardim", "para Tanque", "de Parede Cozinha", "de Mesa Lavatório"}, {"1/2 pol", "3/4 pol"}, {"Metal Cromado", "Plástico ABS"}}, "UN", 900, 8900, false, false},
             {"Adesivo Plástico para PVC", {{"Frasco 75 g", "Frasco 175 g", "Lata 850 g"}, {"Incolor"}}, "UN", 450, 4200, true, false},
             {"Fita Veda Rosca", {{"18 mm x 10 m", "18 mm x 25 m", "18 mm x 50 m"}, {"Branca"}}, "UN", 150, 900, false, false},
             {"Caixa d'Água Polietileno", {{"310 L", "500 L", "1000 L"}, {"com Tampa"}}, "UN", 18900, 49900, false, true},
             {"Mangueira de Jardim", {{"1/2 pol", "3/4 pol"}, {"Trançada", "Siliconada"}}, "M", 190, 650, false, false},
         }},
        {"Tintas e Acabamento", "TINT", "TIN", "Pintura e Acabamento", 2,
         {"Tintas %P", "Indústria Química %P", "Vernizes e Solventes %S"},
         {
             {"Tinta Acrílica", {{"Fosca", "Semibrilho", "Acetinada"}, {"Branco Neve", "Branco Gelo", "Palha", "Areia", "Cinza Platina", "Verde Água", "Azul Sereno", "Pêssego", "Marfim", "Concreto"}, {"Galão 3,6 L"}}, "GL", 4500, 9800, true, true},
             {"Tinta Acrílica Premium", {{"Fosca", "Semibrilho"}, {"Branco Neve", "Branco Gelo", "Palha", "Areia", "Cinza Platina"}, {"Lata 18 L"}}, "LT", 18900, 39900, true, true},
             {"Esmalte Sintético", {{"Brilhante", "Acetinado"}, {"Preto", "Branco", "Cinza Médio", "Vermelho", "Azul França", "Verde Folha", "Tabaco", "Platina"}, {"900 ml", "Galão 3,6 L"}}, "LT", 2200, 8900, true, true},
             {"Massa Corrida PVA", {{"Lata 18 L", "Barrica 25 kg"}}, "LT", 3900, 7900, true, false},
             {"Verniz", {{"Marítimo", "Copal", "Poliuretano"}, {"Brilhante", "Fosco"}, {"900 ml", "Galão 3,6 L"}}, "LT", 2900, 11900, true, false},
             {"Thinner", {{"Uso Geral", "Limpeza", "Automotivo"}, {"900 ml", "5 L", "18 L"}}, "LT", 1100, 14900, true, false},
             {"Selador Acrílico", {{"Galão 3,6 L", "Lata 18 L"}, {"Branco"}}, "LT", 3500, 15900, true, false},
             {"Rolo de Lã", {{"9 cm", "15 cm", "23 cm"}, {"Pelo Alto", "Pelo Baixo"}}, "UN", 650, 2800, false, false},
             {"Pincel", {{"Cerda Gris", "Cerda Branca"}, {"1 pol", "2 pol", "3 pol", "4 pol"}}, "UN", 250, 1900, false, false},
         }},
        {"Equipamentos de Proteção", "EPI", "EPI", "Segurança do Trabalho", 3,
         {"Equipamentos de Segurança %P", "Calçados de Segurança %S", "Proteção Industrial %P"},
         {
             {"Luva", {{"de Vaqueta", "Nitrílica", "de Látex Forrada", "Tricotada Pigmentada", "de Raspa"}, {"Tam. P", "Tam. M", "Tam. G", "Tam. XG"}}, "PAR", 250, 2400, true, true},
             {"Bota de PVC", {{"Cano Curto", "Cano Longo"}, {"Preta", "Branca"}, {"nº 38", "nº 39", "nº 40", "nº 41", "nº 42", "nº 43", "nº 44"}}, "PAR", 3200, 6900, true, false},
             {"Botina de Segurança", {{"com Bico de Aço", "com Bico de PVC", "Elástico"}, {"nº 38", "nº 39", "nº 40", "nº 41", "nº 42", "nº 43", "nº 44"}}, "PAR", 4500, 11900, true, false},
             {"Capacete de Segurança", {{"Aba Frontal", "Aba Total"}, {"Branco", "Amarelo", "Azul", "Vermelho", "Verde"}, {"com Jugular"}}, "UN", 1200, 3900, true, false},
             {"Óculos de Proteção", {{"Incolor", "Cinza", "Ampla Visão"}, {"Antiembaçante", "Antirrisco"}}, "UN", 350, 2200, true, false},
             {"Respirador", {{"PFF2 sem Válvula", "PFF2 com Válvula", "Semifacial com Filtro"}, {"Tamanho Único"}}, "UN", 190, 6900, true, false},
             {"Protetor Auricular", {{"Plug de Silicone", "Tipo Concha"}, {"NRRsf 16 dB", "NRRsf 21 dB"}}, "UN", 120, 4500, true, false},
         }},
        {"Abrasivos", "ABRA", "ABR", "Manutenção Industrial", 0,
         {"Abrasivos %P", "Discos e Lixas %S"},
         {
             {"Disco de Corte", {{"Inox", "Aço Carbono", "Alumínio"}, {"115 x 1,0 x 22,23 mm", "180 x 1,6 x 22,23 mm", "230 x 1,9 x 22,23 mm"}}, "CX", 3900, 18900, false, false},
             {"Disco de Desbaste", {{"115 x 6,4 mm", "180 x 6,4 mm", "230 x 6,4 mm"}, {"Aço Carbono", "Inox"}}, "UN", 650, 2900, false, false},
             {"Disco Flap", {{"Grão 40", "Grão 60", "Grão 80", "Grão 120"}, {"115 mm", "180 mm"}}, "UN", 550, 2400, false, false},
             {"Lixa d'Água", {{"Grão 80", "Grão 100", "Grão 150", "Grão 220", "Grão 320", "Grão 400", "Grão 600", "Grão 1200"}, {"225 x 275 mm"}}, "PCT", 1500, 4900, false, false},
             {"Lixa para Madeira", {{"Grão 36", "Grão 60", "Grão 80", "Grão 100", "Grão 120", "Grão 150"}, {"225 x 275 mm"}}, "PCT", 1200, 3900, false, false},
             {"Lixa para Ferro", {{"Grão 36", "Grão 60", "Grão 80", "Grão 100", "Grão 120"}, {"225 x 275 mm"}}, "PCT", 1300, 4200, false, false},
             {"Disco Diamantado", {{"Segmentado", "Turbo", "Contínuo"}, {"110 mm", "180 mm", "230 mm"}}, "UN", 1800, 12900, false, false},
         }},
        {"Materiais de Construção", "CONS", "CON", "Construção Civil", 2,
         {"Cimentos %P", "Argamassas %P", "Mineração %P", "Siderúrgica %P"},
         {
             {"Cimento", {{"CP II-E 32", "CP II-F 32", "CP III-40 RS", "CP V ARI"}, {"Saco 50 kg", "Saco 25 kg"}}, "SC", 2100, 3900, true, false},
             {"Argamassa", {{"AC-I", "AC-II", "AC-III"}, {"Cinza", "Branca"}, {"Saco 20 kg"}}, "SC", 900, 3900, true, false},
             {"Rejunte", {{"Flexível", "Epóxi", "Acrílico"}, {"Branco", "Cinza Platina", "Bege", "Marfim", "Preto", "Corda"}, {"1 kg", "5 kg"}}, "UN", 450, 8900, true, true},
             {"Cal Hidratada", {{"CH-I", "CH-III"}, {"Saco 20 kg"}}, "SC", 900, 1800, true, false},
             {"Impermeabilizante", {{"Asfáltico", "Acrílico", "Cimentício"}, {"Galão 3,6 L", "Balde 18 kg"}}, "BD", 3500, 19900, true, false},
             {"Tela Soldada", {{"Q-92", "Q-138", "Q-196"}, {"2 x 3 m"}}, "PC", 6900, 18900, false, false},
             {"Vergalhão CA-50", {{"6,3 mm", "8,0 mm", "10,0 mm", "12,5 mm"}, {"Barra 12 m"}}, "BR", 1900, 6900, false, false},
             {"Arame Recozido", {{"BWG 16", "BWG 18"}, {"Torcido", "Liso"}}, "KG", 1100, 1900, false, false},
         }},
    };
    return g;
}

// Indexed by GroupDef::costCentre. The last entry is the centre given to products outside the
// groups.
const char* const kCostCentres[] = {"Revenda - Ferragens e Ferramentas", "Revenda - Elétrica e Hidráulica",
                                    "Revenda - Construção e Acabamento", "Revenda - Segurança do Trabalho",
                                    "Logística e Expedição"};

// Abbreviations of the short names (accent-free upper-case words).
const std::map<QString, QString>& abbreviations()
{
    // The keys are already accent-free upper case, because shortName looks words up after
    // plainUpper. A word that is not listed is kept whole.
    static const std::map<QString, QString> m = {
        {"PARAFUSO", "PARAF"}, {"SEXTAVADO", "SEXT"}, {"SEXTAVADA", "SEXT"}, {"ZINCADO", "ZINC"},
        {"ZINCADA", "ZINC"}, {"BICROMATIZADO", "BICROM"}, {"GALVANIZADO", "GALV"}, {"GALVANIZADA", "GALV"},
        {"PHILLIPS", "PHIL"}, {"CABECA", "CAB"}, {"CHATA", "CH"}, {"AUTOBROCANTE", "AUTOBROC"},
        {"ARRUELA", "ARRUEL"}, {"ROSCADA", "ROSC"}, {"REPUXO", "REP"}, {"ALUMINIO", "ALUM"},
        {"CHUMBADOR", "CHUMB"}, {"CORRENTE", "CORR"}, {"ALICATE", "ALIC"}, {"UNIVERSAL", "UNIV"},
        {"DIAGONAL", "DIAG"}, {"PRESSAO", "PRESS"}, {"DESENCAPADOR", "DESENC"}, {"ISOLADO", "ISOL"},
        {"ISOLADA", "ISOL"}, {"EMBORRACHADO", "EMB"}, {"EMBORRACHADA", "EMB"}, {"COMBINADA", "COMB"},
        {"VANADIO", "VAN"}, {"CARBONO", "CARB"}, {"MARTELO", "MART"}, {"BORRACHA", "BORR"},
        {"REFORCADA", "REF"}, {"PROFISSIONAL", "PROF"}, {"CONCRETO", "CONCR"}, {"RAPIDO", "RAP"},
        {"TITANIZADA", "TITAN"}, {"FLEXIVEL", "FLEX"}, {"DISJUNTOR", "DISJ"}, {"MONOPOLAR", "MONO"},
        {"BIPOLAR", "BIP"}, {"TRIPOLAR", "TRIP"}, {"TOMADA", "TOM"}, {"INTERRUPTOR", "INTERR"},
        {"LAMPADA", "LAMP"}, {"TUBULAR", "TUB"}, {"ISOLANTE", "ISOL"}, {"ANTICHAMA", "ANTICH"},
        {"AUTOFUSAO", "AUTOF"}, {"ELETRODUTO", "ELETROD"}, {"CORRUGADO", "CORRUG"}, {"METALICA", "MET"},
        {"EMBUTIR", "EMB"}, {"SOBREPOR", "SOBR"}, {"REVESTIDO", "REVEST"}, {"SOLDAVEL", "SOLD"},
        {"ESGOTO", "ESG"}, {"JOELHO", "JOE"}, {"REGISTRO", "REG"}, {"GAVETA", "GAV"}, {"CROMADO", "CROM"},
        {"ACABAMENTO", "ACAB"}, {"QUADRADO", "QUAD"}, {"TORNEIRA", "TORN"}, {"JARDIM", "JARD"},
        {"COZINHA", "COZ"}, {"LAVATORIO", "LAVAT"}, {"PLASTICO", "PLAST"}, {"ADESIVO", "ADES"},
        {"POLIETILENO", "POLIET"}, {"MANGUEIRA", "MANG"}, {"TRANCADA", "TRANC"}, {"SILICONADA", "SILIC"},
        {"ACRILICA", "ACRIL"}, {"ACRILICO", "ACRIL"}, {"SEMIBRILHO", "SEMIBR"}, {"ACETINADA", "ACET"},
        {"ACETINADO", "ACET"}, {"PREMIUM", "PREM"}, {"ESMALTE", "ESM"}, {"SINTETICO", "SINT"},
        {"BRILHANTE", "BRILH"}, {"CORRIDA", "CORR"}, {"BARRICA", "BARR"}, {"MARITIMO", "MARIT"},
        {"POLIURETANO", "PU"}, {"AUTOMOTIVO", "AUTOM"}, {"SELADOR", "SEL"}, {"PINCEL", "PINC"},
        {"NITRILICA", "NITRIL"}, {"FORRADA", "FORR"}, {"TRICOTADA", "TRIC"}, {"PIGMENTADA", "PIGM"},
        {"BOTINA", "BOT"}, {"SEGURANCA", "SEG"}, {"ELASTICO", "ELAST"}, {"CAPACETE", "CAPAC"},
        {"JUGULAR", "JUG"}, {"OCULOS", "OCUL"}, {"PROTECAO", "PROT"}, {"ANTIEMBACANTE", "ANTIEMB"},
        {"ANTIRRISCO", "ANTIRR"}, {"RESPIRADOR", "RESP"}, {"VALVULA", "VALV"}, {"SEMIFACIAL", "SEMIFAC"},
        {"PROTETOR", "PROT"}, {"AURICULAR", "AURIC"}, {"SILICONE", "SILIC"}, {"DESBASTE", "DESB"},
        {"DIAMANTADO", "DIAM"}, {"SEGMENTADO", "SEGM"}, {"CONTINUO", "CONT"}, {"MADEIRA", "MAD"},
        {"CIMENTO", "CIM"}, {"ARGAMASSA", "ARGAM"}, {"REJUNTE", "REJ"}, {"HIDRATADA", "HIDR"},
        {"IMPERMEABILIZANTE", "IMPERM"}, {"ASFALTICO", "ASFALT"}, {"CIMENTICIO", "CIMENT"},
        {"SOLDADA", "SOLD"}, {"VERGALHAO", "VERG"}, {"RECOZIDO", "RECOZ"}, {"TORCIDO", "TORC"},
        {"PLATINA", "PLAT"}, {"MILIMETRICO", "MM"}, {"POLEGADA", "POL"}, {"PECAS", "PC"},
        {"CAIXA", "CX"}, {"PLASTICA", "PLAST"}, {"RETORNAVEL", "RET"}, {"TRANSPARENTE", "TRANSP"},
        {"ETIQUETA", "ETIQ"}, {"TERMICA", "TERM"}, {"STRETCH", "STRETCH"}, {"MICRAS", "MIC"},
    };
    return m;
}

QString shortName(const QString& name)
{
    // Connecting words left out of short names.
    static const std::set<QString> stop = {"DE", "DA", "DO", "DAS", "DOS", "PARA", "COM", "SEM", "E"};
    const QStringList words = plainUpper(name).split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& w : words) {
        if (stop.count(w))
            continue;
        const auto it = abbreviations().find(w);
        out << (it != abbreviations().end() ? it->second : w);
    }
    QString s = out.join(u' ');
    // After the abbreviations, dimensions are joined up. PARAF SEXT INOX M6 X 20 MM becomes PARAF
    // SEXT INOX M6X20 MM and then PARAF SEXT INOX M6X20MM.
    s.replace(QStringLiteral(" X "), QStringLiteral("X"));
    s.replace(QStringLiteral(" MM"), QStringLiteral("MM"));
    // Short names are cut to 29 characters and trimmed.
    return fit(s, 29);
}

// ---------------------------------------------------------------------------
// Working state
// ---------------------------------------------------------------------------

enum Role { Empresa, Cliente, Fornecedor, Transportadora, Representante, Outros };

// A city as loaded: its key, plus the CEP range and area code copied from kCities.
struct City { int id; QString name, uf; int cepLo, cepHi, ddd; };

// One person of any role; fields for other roles keep their defaults. All persons are built in
// memory before any row is written, so ids and cross-links are known when the rows go in.
struct Person {
    int id = 0;
    Role role = Cliente;
    // false means an individual with a CPF; true means a firm with a CNPJ.
    bool company = true;
    QString name, search, doc;
    int city = 0;          // index into cities
    int billing = 0;       // CAD_END_PESSOA of the billing address
    int delivery = 0;      // delivery address (the billing one when there is no other)
    int makes = -1;        // suppliers: the product group they make
    int lotFormat = 0;     // suppliers: how their lots are numbered
    QString brand;         // suppliers: short brand name used in product names
    int rep = 0;           // customers: their sales representative
    // A customer also flagged in CT_FORNECEDOR, without any supplier data of its own.
    bool alsoSupplier = false;
    int invoiceNo = 0;     // suppliers: their next invoice number
};

// A product as planned. cls is the ABC class index (0, 1, 2) into abc_; group is a GroupDef index,
// -1 for shipping consumables and -2 for returnable packaging.
struct Product {
    int id = 0;
    QString code, name, nfName;
    int group = 0, apres = 0, cls = 2, supplier = 0;
    // stocked is false only for returnable packaging, which gets no bin, no balances and no ABC
    // class.
    bool decimal = false, lot = false, graded = false, stocked = true;
    // Location ids of the picking bin and of a reserve bin (class A only); 0 when there is none.
    int home = 0, reserve = 0;
    std::int64_t cost = 0, price = 0; // cents
    // Baseline stock bounds copied from the presentation. Demand, entries, sales and picks all
    // scale these.
    int baseLo = 0, baseHi = 0;
};

// type is the stock type id, and types 1 and 6 count as saleable. responsible is the person id of
// whoever holds the location.
struct Loc { int id; QString sg; int type; int responsible; };

// Key of one mirrored balance: movement lines with the same product, presentation, location, lot
// and quality add up in one entry of bal_.
struct BalKey {
    int product, apres, loc;
    QString lot; // empty = null
    // A quality standard id, or -9 for products without grading.
    int quality;
    // Compares all five fields in order so that BalKey can key a std::map. Two keys that differ
    // only in lot are separate balances.
    bool operator<(const BalKey& o) const
    {
        return std::tie(product, apres, loc, lot, quality) < std::tie(o.product, o.apres, o.loc, o.lot, o.quality);
    }
};

// A quantity to move out of, or into, one balance key.
struct Move { BalKey key; Decimal qty; };

// One volume label. order is the NF id once it exists (0 before that); no and count number the
// volume within its labelling; cancelled marks a replaced label; batch is the shipment batch id or
// 0.
struct Volume {
    int order; QString code; int no, count, modality; bool ar; QString nf; QDate printed; bool cancelled; int batch;
};

// A change of order phase, with from and to as phase ids; shipping() writes these rows sorted by
// time.
struct OrderLog { QDateTime at; int user; int order; int from, to; };

// The declaration order is part of the event sort. On the same date every entry kind runs before
// the exits and transfers, and OrderPick runs before OrderCount, so goods received on a day can be
// sold or picked that day.
enum class Ev { InitialEntry, Entry, TransitEntry, DockEntry, Bonus, Return, AdjustIn, Sale, Loss, SupplierReturn, AdjustOut,
                Consumption, Restock, Consign, Shortage, OrderPick, OrderCount };

// A dated event of the timeline. Only opening entries use products.
struct Event {
    QDate date;
    Ev kind;
    int seq;
    int a = 0; // depends on the kind: supplier, consignment location, order index
    std::vector<int> products;
    // Sorts by date, then kind, then creation sequence, so equal events keep the order in which
    // they were pushed.
    bool operator<(const Event& o) const { return std::tie(date, kind, seq) < std::tie(o.date, o.kind, o.seq); }
};

// An order. locations() fixes its phase (-3 to -6); timeline() and orderPick() fill in the rest.
// id stays 0 if picking finds no stock.
struct Order {
    int id = 0, number = 0, phase = -3, customer = 0, address = 0, sep = 0, carrier = 0, modality = 0;
    QDate issued, counted, dispatched;
    // These flags are set only on orders waiting for checking (-3): a divergent separation, a
    // finance block, and a note naming a complementary location.
    bool divergent = false, financeBlock = false, complementary = false;
    std::vector<std::pair<int, Decimal>> items; // product, quantity
    // Written to ID_ST_NF of the order's NF. timeline sets 3 for 70% of orders and 5 for the rest.
    int stNf = 3;
};

// Holds all the working state of one fill. Each step reads state written by earlier steps, so
// run() is the only valid order of calls.
class Filler {
public:
    // today_ is read once, so every date in one fill is relative to the same day. The product
    // count is raised to at least 20.
    Filler(Transaction& t, const Options& o) : t_(t), rng_(o.seed), today_(QDate::currentDate())
    {
        nProducts_ = std::max(20, o.products);
    }

    // The steps depend on this order. Persons need cities; products need suppliers and their
    // brands; locations need products and create the order skeletons; the timeline needs all of
    // these. Shipping, accounting stock and packaging read what the timeline recorded.
    Summary run()
    {
        checkEmpty();
        readSeed();
        registers();
        users();
        persons();
        products();
        locations();
        parameters();
        modalities();
        timeline();
        shipping();
        accountingStock();
        packaging();
        collaboration();
        return sum_;
    }

private:
    Transaction& t_;
    Rng rng_;
    QDate today_;
    int nProducts_;
    Summary sum_;

    // Phase id to description, read from the seed table and used for the text of the phase log.
    std::map<int, QString> phaseName_;
    std::vector<City> cities_;
    std::vector<int> cityWeights_;
    std::map<QString, int> apres_;      // SG -> id
    // Points into kApres, which is static, so the pointers stay valid.
    std::map<int, const ApresDef*> apresDef_;
    std::map<QString, int> reason_;     // "E:Compra" -> id
    // Reason id mapped to whether it is an entry (TP_MOV E); header() uses it to count entry and
    // exit documents.
    std::map<int, bool> reasonEntry_;
    std::vector<int> quality_;          // list 51 ids: A, B, AV, MST
    std::vector<int> abc_;              // list 60 ids: A, B, C
    std::vector<int> groupIds_;
    int grpConsumo_ = 0, grpRet_ = 0;
    int typeRevenda_ = 0, typeEmbalagem_ = 0, typeConsumo_ = 0;
    std::vector<int> activityIds_;
    std::map<QString, int> activityByName_;
    std::vector<int> costCentreIds_;
    std::vector<int> originIds_;
    int natCompra_ = 0, natDevVenda_ = 0, natVenda_ = 0, natVendaFora_ = 0, natDevCompra_ = 0;
    // The three collection situations released by finance; sitBlocked_ is the credit-analysis
    // block.
    std::vector<int> sitReleased_;
    int sitBlocked_ = 0;
    int sepType_ = 0;
    std::vector<int> userIds_;
    int userSupervisor_ = 0, userConf1_ = 0, userConf2_ = 0, userExped_ = 0, userEstoque_ = 0, userComercial_ = 0,
        userGerente_ = 0;

    std::vector<Person> people_;
    // Person id to its position in people_.
    std::map<int, size_t> personIndex_;
    // Person ids by role, in creation order.
    std::vector<int> customers_, suppliers_, carriers_, reps_, drivers_;
    int company_ = 0, branch_ = 0;

    std::vector<Product> prods_;
    std::map<int, size_t> prodIndex_;
    // Ids of products with stock control, in creation order: resale products first, then
    // consumables.
    std::vector<int> stocked_;
    std::vector<int> packagingArticles_;
    std::vector<int> consumables_;
    // Stocked product ids per supplier id. Entries and supplier returns draw from this pool.
    std::map<int, std::vector<int>> bySupplier_;

    std::vector<Loc> locs_;
    std::map<int, size_t> locIndex_;
    // Location ids by use: receiving docks, transit, consignment, the separation locations given
    // to waiting and counting orders, and the spares that other orders take when picked.
    std::vector<int> docks_, transit_, consign_, seps_, spareSeps_;
    // The single shortage location.
    int faltas_ = 0;

    // A transport modality with its tracking counter: next is the next number to label, max is the
    // end of its range and carrier is the carrier's person id.
    struct Modality { int id; QString prefix, suffix; int next, max, carrier; };
    std::vector<Modality> modalities_;

    // Mirror of the balances produced by the movement lines, updated by line(). take() and the
    // counting exit read it instead of querying the database.
    std::map<BalKey, Decimal> bal_;
    std::map<int, std::vector<BalKey>> saleable_; // product -> keys at locations available for sale
    std::map<int, std::vector<BalKey>> atLoc_;    // location -> keys
    std::map<int, Decimal> accounting_;           // product -> accounting stock (invoices)
    // Separation locations that hold an order not yet counted out.
    std::set<int> occupiedSeps_;

    // Last document number per series (ENT, DEV, SAI, AJ, TR), so each series starts at 1.
    std::map<QString, int> docNo_;
    // Next key for each table, set with nextKey before the first insert into that table.
    int nextArm_ = 0, nextArmPro_ = 0, nextNf_ = 0, nextNfItem_ = 0, nextFin_ = 0, nextVolume_ = 0,
        nextBatch_ = 0, nextEmb_ = 0, nextEmbPro_ = 0;
    // Our invoice numbers and order numbers start at these values and only go up.
    int ourInvoice_ = 10231, orderNo_ = 4101;

    std::vector<Order> orders_;
    std::vector<Volume> volumes_;
    std::vector<OrderLog> logs_;
    // A sale as kept for packaging(): date is the remittance date when the sale was remitted,
    // otherwise the sale date.
    struct SaleDoc { int number; int customer; QDate date; bool remitted; std::vector<Move> moves; };
    std::vector<SaleDoc> sales_;

    // Prepared inserts shared by all timeline events, created at the start of timeline().
    std::unique_ptr<Insert> insHeader_, insLine_, insNf_, insNfItem_, insFin_;

    // ----- helpers -------------------------------------------------------

    Person& person(int id) { return people_[personIndex_.at(id)]; }
    Product& product(int id) { return prods_[prodIndex_.at(id)]; }
    const Loc& loc(int id) { return locs_[locIndex_.at(id)]; }
    // Stock types 1 and 6 are the picking aisles, and take() offers only balances at these
    // locations.
    bool saleableType(int type) const { return type == 1 || type == 6; }

    QDate daysAgo(int lo, int hi) // a weekday between hi and lo days ago (lo <= hi)
    {
        // Draws a day lo to hi days back, and weekday moves a weekend back to Friday, so the
        // result can be up to two days older than hi. It is never after today.
        return std::min(today_, weekday(today_.addDays(-rng_.range(lo, hi))));
    }

    void checkEmpty()
    {
        // Each of these tables must be empty. Otherwise the call throws, naming the first table
        // with rows, before anything is written.
        for (const char* table : {"CAD_PESSOA", "CAD_PRODUTO", "TAB_LOCAL_ARMAZENA", "MOV_ARMAZENA", "MOV_NF_COMERCIO"}) {
            if (scalar(t_, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))) > 0)
                throw DatabaseError::misuse(
                    QStringLiteral("Demonstration data needs a database with only the schema and the seed rows; %1 already has rows.")
                        .arg(QString::fromLatin1(table)));
        }
    }

    void readSeed()
    {
        // Loads the order phase names from the seed, so the phase log uses the database's own
        // wording.
        Query q(t_, QStringLiteral("select ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO from FIX_SITUACAO_ORCAMENTO"));
        q.open();
        while (q.next())
            phaseName_[int(q.value(0).toInteger())] = q.value(1).toString();
    }

    QString phaseText(int id)
    {
        const auto it = phaseName_.find(id);
        // An id missing from the seed reads as NENHUM.
        return it == phaseName_.end() ? QStringLiteral("NENHUM") : it->second;
    }

    // ----- registers -------------------------------------------------------

    void registers()
    {
        Insert est(t_, "TAB_ESTADO", {"SG_ESTADO", "NM_ESTADO"});
        for (const StateDef& s : kStates)
            est({u(s.uf), u(s.name)});
        // Cities get consecutive ids from the next free key, in kCities order, so cities_[i]
        // matches kCities[i] and cityWeights_[i].
        int cityId = nextKey(t_, "TAB_CIDADE", "ID_CIDADE");
        Insert cid(t_, "TAB_CIDADE", {"ID_CIDADE", "NM_CIDADE", "SG_ESTADO"});
        for (const CityDef& c : kCities) {
            cities_.push_back({cityId, u(c.name), u(c.uf), c.cepLo, c.cepHi, c.ddd});
            cityWeights_.push_back(c.weight);
            cid({cityId, u(c.name), u(c.uf)});
            ++cityId;
        }

        int id = nextKey(t_, "TAB_APRES_PRODUTO", "ID_APRES_PRODUTO");
        Insert ap(t_, "TAB_APRES_PRODUTO", {"ID_APRES_PRODUTO", "SG_APRES_PRODUTO", "DS_APRES_PRODUTO"});
        for (const ApresDef& a : kApres) {
            ap({id, u(a.sg), u(a.ds)});
            // apres_ maps the code to its id, and apresDef_ maps the id back to its kApres row,
            // which gives the decimal flag and the stock bounds.
            apres_[u(a.sg)] = id;
            apresDef_[id] = &a;
            ++id;
        }

        id = nextKey(t_, "TAB_MOTIVO_MOV", "ID_MOTIVO_MOV");
        Insert mot(t_, "TAB_MOTIVO_MOV", {"ID_MOTIVO_MOV", "DS_MOTIVO_MOV", "TP_MOV"});
        // Entry and exit reasons; Transferência exists on both sides.
        const std::pair<const char*, const char*> reasons[] = {
            {"E", "Compra"}, {"E", "Devolução de Cliente"}, {"E", "Transferência"}, {"E", "Ajuste de Inventário"},
            {"E", "Bonificação de Fornecedor"}, {"E", "Retorno de Consignação"},
            {"S", "Venda"}, {"S", "Transferência"}, {"S", "Perda ou Avaria"}, {"S", "Ajuste de Inventário"},
            {"S", "Devolução a Fornecedor"}, {"S", "Consumo Interno"}, {"S", "Remessa em Consignação"},
        };
        for (const auto& r : reasons) {
            mot({id, u(r.second), u(r.first)});
            // Keyed as the type letter, a colon and the description (for example E:Compra),
            // because the same description can occur under both E and S.
            reason_[u(r.first) + u(":") + u(r.second)] = id;
            reasonEntry_[id] = QString::fromLatin1(r.first) == QLatin1String("E");
            ++id;
        }

        id = nextKey(t_, "TAB_OPCAO_TABELA", "ID_OPCAO_TABELA");
        Insert opc(t_, "TAB_OPCAO_TABELA", {"ID_OPCAO_TABELA", "ID_TABELA", "CD_OPCAO_TABELA", "DS_OPCAO_TABELA"});
        const std::pair<const char*, const char*> standards[] = {
            {"A", "Primeira Linha"}, {"B", "Segunda Linha"}, {"AV", "Avariado"}, {"MST", "Mostruário"}};
        for (const auto& s : standards) {
            // Quality standards and ABC classes keep their ids in the order written. Later code
            // reaches them by position: quality_[0] is A, quality_[1] is B, and abc_[0..2] are
            // classes A to C.
            opc({id, 51, u(s.first), u(s.second)});
            quality_.push_back(id++);
        }
        const std::pair<const char*, const char*> classes[] = {
            {"A", "Classe A - Alto Giro"}, {"B", "Classe B - Médio Giro"}, {"C", "Classe C - Baixo Giro"}};
        for (const auto& c : classes) {
            opc({id, 60, u(c.first), u(c.second)});
            abc_.push_back(id++);
        }

        id = nextKey(t_, "TAB_GRUPO_PRODUTO", "ID_GR_PRODUTO");
        Insert grp(t_, "TAB_GRUPO_PRODUTO", {"ID_GR_PRODUTO", "NM_GR_PRODUTO", "SG_GR_PRODUTO"});
        for (const GroupDef& g : groups()) {
            grp({id, u(g.name), u(g.sg)});
            groupIds_.push_back(id++);
        }
        // Two groups outside the GroupDef list, for shipping consumables and returnable packaging,
        // with the ids right after the product groups.
        grpConsumo_ = id;
        grp({id++, u("Material de Expedição"), u("EXPED")});
        grpRet_ = id;
        grp({id++, u("Embalagens Retornáveis"), u("EMB")});

        id = nextKey(t_, "TAB_TIPO_PRODUTO", "ID_TP_PRODUTO");
        Insert tp(t_, "TAB_TIPO_PRODUTO", {"ID_TP_PRODUTO", "NM_TP_PRODUTO", "ID_TIPO_ITEM_EFD"});
        // Product types for resale, returnable packaging and internal consumption, each with the
        // ID_TIPO_ITEM_EFD code shown.
        typeRevenda_ = id;
        tp({id++, u("Mercadoria para Revenda"), 0});
        typeEmbalagem_ = id;
        tp({id++, u("Embalagem Retornável"), 2});
        typeConsumo_ = id;
        tp({id++, u("Material de Uso e Consumo"), 7});
        tp({id++, u("Ativo Imobilizado"), 8});

        id = nextKey(t_, "TAB_ATIVIDADE", "ID_ATIVIDADE");
        Insert atv(t_, "TAB_ATIVIDADE", {"ID_ATIVIDADE", "NM_ATIVIDADE"});
        for (const char* a : {"Construção Civil", "Manutenção Industrial", "Instalações Elétricas",
                              "Instalações Hidráulicas", "Pintura e Acabamento", "Segurança do Trabalho",
                              "Logística e Armazenagem"}) {
            atv({id, u(a)});
            // Activities are found again by name from GroupDef::activity, so every group's
            // activity text must match one of these exactly.
            activityByName_[u(a)] = id;
            activityIds_.push_back(id++);
        }

        id = nextKey(t_, "TAB_CENTRO_CUSTO", "ID_CENTRO_CUSTO");
        Insert cc(t_, "TAB_CENTRO_CUSTO", {"ID_CENTRO_CUSTO", "NM_CENTRO_CUSTO"});
        for (const char* c : kCostCentres) {
            cc({id, u(c)});
            costCentreIds_.push_back(id++);
        }

        // The fiscal origin codes of goods, the code leading the description.
        id = nextKey(t_, "FIX_ORIGEM_MERC", "ID_ORIGEM_MERC");
        Insert org(t_, "FIX_ORIGEM_MERC", {"ID_ORIGEM_MERC", "DS_ORIGEM_MERC"});
        for (const char* o : {
                 "0 - Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8",
                 "1 - Estrangeira - Importação direta, exceto a indicada no código 6",
                 "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7",
                 "3 - Nacional, com Conteúdo de Importação superior a 40% e inferior ou igual a 70%",
                 "4 - Nacional, produzida conforme os processos produtivos básicos",
                 "5 - Nacional, com Conteúdo de Importação inferior ou igual a 40%",
                 "6 - Estrangeira - Importação direta, sem similar nacional",
                 "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional",
                 "8 - Nacional, com Conteúdo de Importação superior a 70%"}) {
            org({id, u(o)});
            originIds_.push_back(id++);
        }

        // A stock type of our own for the order separation locations: several
        // products and lots per location, not available for sale (already sold).
        sepType_ = nextKey(t_, "TAB_TP_ESTOQUE", "ID_TP_ESTOQUE");
        Insert tte(t_, "TAB_TP_ESTOQUE", {"ID_TP_ESTOQUE", "DS_TP_ESTOQUE", "ST_MULTI_APRES", "ST_MULTI_PRODUTO",
                                          "ST_MULTI_LOTE", "ST_MULTI_LOCAL", "ST_DISPONIVEL_VENDA"});
        tte({sepType_, u("Separação de Pedidos"), "S", "S", "S", "S", "N"});

        id = nextKey(t_, "TAB_CLASSE_OPERACAO", "ID_CLASSE_OPERACAO");
        // Four operation classes with consecutive ids, which the natures below refer to.
        const int clsCompras = id, clsVendas = id + 1, clsDev = id + 2, clsRem = id + 3;
        Insert cls(t_, "TAB_CLASSE_OPERACAO", {"ID_CLASSE_OPERACAO", "DS_CLASSE_OPERACAO"});
        cls({clsCompras, u("Compras")});
        cls({clsVendas, u("Vendas")});
        cls({clsDev, u("Devoluções")});
        cls({clsRem, u("Remessas")});

        id = nextKey(t_, "TAB_NAT_OPERACAO", "ID_NAT_OPERACAO");
        Insert nat(t_, "TAB_NAT_OPERACAO", {"ID_NAT_OPERACAO", "NM_NATUREZA_INTERNO", "ID_CLASSE_OPERACAO", "ST_COMPRA"});
        // The kept nature ids are the ones the documents use: purchase, sale return, sale inside
        // and outside the state, and purchase return. Only the purchase nature has ST_COMPRA S.
        natCompra_ = id;
        nat({id++, u("1.102 - Compra para Comercialização"), clsCompras, "S"});
        natDevVenda_ = id;
        nat({id++, u("1.202 - Devolução de Venda de Mercadoria"), clsDev, "N"});
        natVenda_ = id;
        nat({id++, u("5.102 - Venda de Mercadoria Adquirida de Terceiros"), clsVendas, "N"});
        natVendaFora_ = id;
        nat({id++, u("6.102 - Venda de Mercadoria a Outro Estado"), clsVendas, "N"});
        natDevCompra_ = id;
        nat({id++, u("5.202 - Devolução de Compra para Comercialização"), clsDev, "N"});
        nat({id++, u("5.917 - Remessa de Mercadoria em Consignação"), clsRem, "N"});

        id = nextKey(t_, "TAB_SITUACAO_COBRANCA", "ID_SITUACAO_COBRANCA");
        Insert sit(t_, "TAB_SITUACAO_COBRANCA", {"ID_SITUACAO_COBRANCA", "DS_SITUACAO_COBRANCA", "ST_LIBERADO_FINANCEIRO"});
        // The first three situations count as released by finance and the last one blocks; orders
        // draw their payment rows from the released ones.
        sitReleased_ = {id, id + 1, id + 2};
        sit({id++, u("Liberado"), "S"});
        sit({id++, u("Pago"), "S"});
        sit({id++, u("Cartão de Crédito Aprovado"), "S"});
        sit({id++, u("Aguardando Pagamento"), "N"});
        sitBlocked_ = id;
        sit({id++, u("Bloqueado - Análise de Crédito"), "N"});
    }

    // ----- users -------------------------------------------------------------

    // Users and groups. The manager is in the administrators' group (-1), which
    // opens every screen without grants; the other groups get their rights below.
    void users()
    {
        int gid = nextKey(t_, "SIS_GR_USUARIO", "ID_GR_USUARIO");
        Insert grp(t_, "SIS_GR_USUARIO", {"ID_GR_USUARIO", "NM_GR_USUARIO"});
        // Four demonstration groups with consecutive ids.
        const int gConf = gid, gExp = gid + 1, gEst = gid + 2, gCom = gid + 3;
        grp({gConf, u("Conferentes")});
        grp({gExp, u("Expedição")});
        grp({gEst, u("Estoquistas")});
        grp({gCom, u("Comercial")});
        // Group 1 comes from the seed rows and is not created here.
        const int gSup = 1; // "Supervisores" of the seed

        int id = nextKey(t_, "SIS_USUARIO", "ID_USUARIO");
        Insert usr(t_, "SIS_USUARIO", {"ID_USUARIO", "ID_GR_USUARIO", "NM_USUARIO", "NM_ACESSO", "DS_SENHA",
                                       "ST_FATURAMENTO", "ST_OPERACIONAL", "ST_COMERCIAL", "ST_ADMINISTRATIVO",
                                       "ST_FINANCEIRO", "ST_COMPRA", "ST_OS", "ST_RH", "CD_PRECO1", "CD_PRECO2"});
        // slot receives the user's id for later steps. depts holds one S or N letter per
        // department column, in the order of the comment below.
        struct U { int* slot; int group; const char* name; const char* login; const char* password; const char* depts; };
        // depts: faturamento, operacional, comercial, administrativo, financeiro, compra, os, rh
        const U list[] = {
            {&userGerente_, -1, "Ricardo Almeida Prado", "GERENTE", "gerente", "NSSSNSNN"},
            {&userSupervisor_, gSup, "Mariana Costa Ribeiro", "MARIANA", "mariana", "NSNSNNNN"},
            {&userConf1_, gConf, "José Carlos Nogueira", "JOSECARLOS", "conf123", "NSNNNNNN"},
            {&userConf2_, gConf, "Ana Paula Figueiredo", "ANAPAULA", "conf456", "NSNNNNNN"},
            {&userExped_, gExp, "Luiz Fernando Batista", "LUIZ", "exped1", "NSNNNNNN"},
            {&userEstoque_, gEst, "Cláudia Ramos Teixeira", "CLAUDIA", "estoque1", "NSNNNSNN"},
            {&userComercial_, gCom, "Felipe Moreira Santos", "FELIPE", "vendas1", "SNSNSNNN"},
        };
        for (const U& x : list) {
            const QString d = QString::fromLatin1(x.depts);
            // The eight letters of depts fill ST_FATURAMENTO through ST_RH in order. Every user
            // gets 1 and 2 as CD_PRECO1 and CD_PRECO2.
            usr({id, x.group, u(x.name), u(x.login), u(x.password), QString(d[0]), QString(d[1]), QString(d[2]),
                 QString(d[3]), QString(d[4]), QString(d[5]), QString(d[6]), QString(d[7]), 1, 2});
            *x.slot = id;
            // Each created user counts once in the summary.
            userIds_.push_back(id++);
            ++sum_.users;
        }
        permissions();
    }

    // The screens and their components registered as the program's registration
    // does it (application 2, negative keys below the lowest one, the same
    // component names, class names and captions), so that a later registration
    // finds and keeps them; every component granted to every demo group.
    void permissions()
    {
        const int aplicativo = 2;
        auto lowest = [&](const char* table, const char* column) {
            const std::int64_t m = scalar(t_, QStringLiteral("select coalesce(min(%1), 0) from %2")
                                                  .arg(QString::fromLatin1(column), QString::fromLatin1(table)));
            // The min with 0 makes lowest return 0 for an empty table or one with only positive
            // ids, so the first screen gets -1. With existing ids down to -40, numbering goes on
            // from -41.
            return int(std::min<std::int64_t>(m, 0));
        };
        int formId = lowest("SIS_FORMULARIO", "ID_FORM");
        int componentId = lowest("SIS_COMPONENTE", "ID_COMPONENTE");
        // Grants take positive keys, counting up from the current maximum.
        int grantId = nextKey(t_, "SIS_EVENTO_AUTORIZADO", "ID_EVENTO_AUTORIZADO");
        std::vector<int> groups;
        {
            // Every group with a positive id, seed and demonstration alike, is granted each
            // component; the administrators' group -1 is left out.
            Query q(t_, QStringLiteral("select ID_GR_USUARIO from SIS_GR_USUARIO where ID_GR_USUARIO > 0 order by ID_GR_USUARIO"));
            q.open();
            while (q.next())
                groups.push_back(int(q.value(0).toInteger()));
        }
        Insert form(t_, "SIS_FORMULARIO", {"ID_FORM", "NM_FORM", "DS_CAPTION", "ID_APLICATIVO", "ST_MODIFICADO"});
        Insert component(t_, "SIS_COMPONENTE",
                         {"ID_COMPONENTE", "ID_FORM", "NM_COMPONENTE", "NM_CLASSE", "DS_CAPTION", "ST_ATIVO", "ST_MODIFICADO"});
        Insert grant(t_, "SIS_EVENTO_AUTORIZADO", {"ID_EVENTO_AUTORIZADO", "ID_GR_USUARIO", "ID_COMPONENTE"});
        for (const Screen& screen : screens()) {
            const int idForm = --formId;
            form({idForm, screen.name, screen.caption, aplicativo, u("S")});
            std::vector<ScreenButton> components = screen.buttons;
            // Screens flagged as registers also get the five record pseudo-components, after their
            // buttons.
            if (screen.registerScreen)
                components.insert(components.end(), recordPseudoComponents().begin(), recordPseudoComponents().end());
            for (const ScreenButton& c : components) {
                // Pre-decrement: form and component ids keep going down, one per row.
                const int idComponent = --componentId;
                component({idComponent, idForm, c.name, c.className, c.caption, u("S"), u("S")});
                // One grant per component and group, so the grant count is components times
                // groups.
                for (int g : groups) {
                    grant({grantId++, g, idComponent});
                    ++sum_.grants;
                }
            }
        }
    }

    // ----- persons -----------------------------------------------------------

    int pickCity()
    {
        int total = 0;
        for (int w : cityWeights_)
            total += w;
        // Weighted draw: r in [1, total] is reduced by each weight until it reaches 0 or below.
        // With the first weights 14 and 12, r = 20 leaves 6 after the first and -6 after the
        // second, so index 1 is chosen.
        int r = rng_.range(1, total);
        for (size_t i = 0; i < cityWeights_.size(); ++i) {
            r -= cityWeights_[i];
            if (r <= 0)
                return int(i);
        }
        // Reached only when the weights add up to zero.
        return 0;
    }

    int cityIndex(const char* name)
    {
        for (size_t i = 0; i < cities_.size(); ++i)
            if (cities_[i].name == u(name))
                return int(i);
        // A name not found in cities_ falls back to the first city.
        return 0;
    }

    // A CNPJ (company) or CPF not yet in the register; a branch takes the root of its head office.
    QString newDoc(bool company, bool branch = false, const QString& root = {})
    {
        for (;;) {
            QString d;
            // A head office takes a fresh eight-digit root followed by 0001; a branch reuses the
            // given root followed by 0002, so both share their first eight digits.
            if (company)
                d = cnpjWithDigits((root.isEmpty() ? digits(rng_, 8) : root) + (branch ? u("0002") : u("0001")));
            else
                d = cpfWithDigits(digits(rng_, 9));
            // Draws again until the document is neither all one digit nor already issued in this
            // fill. The collectors' CPFs made in shipping() go through the same set.
            if (allSame(d) || docs_.count(d))
                continue;
            docs_.insert(d);
            return d;
        }
    }
    // Every CPF and CNPJ issued in this fill, checked by newDoc.
    std::set<QString> docs_;
    // Every full company name used, checked by companyName.
    std::set<QString> names_;

    QString individualName()
    {
        // 45% of names are female, and 30% get a second given name of the same sex.
        const bool female = rng_.chance(45);
        QString n = female ? u(rng_.pick(kFemaleNames)) : u(rng_.pick(kMaleNames));
        if (rng_.chance(30))
            n += u(" ") + (female ? u(rng_.pick(kFemaleNames)) : u(rng_.pick(kMaleNames)));
        static const char* const linked[] = {"da Silva", "dos Santos", "de Souza", "de Oliveira", "da Costa",
                                             "de Almeida", "de Jesus", "da Conceição", "de Lima", "dos Reis"};
        const QString s1 = u(rng_.pick(kSurnames));
        // The second surname is one of the linked forms 30% of the time. It is left out when it
        // equals the first, so a name has one or two surnames.
        const QString s2 = rng_.chance(30) ? u(rng_.pick(linked)) : u(rng_.pick(kSurnames));
        n += u(" ") + s1;
        if (s2 != s1)
            n += u(" ") + s2;
        return n;
    }

    QString lastFill_; // the place or surname the last pattern took

    QString fillPattern(const char* pattern)
    {
        QString s = u(pattern);
        // %P takes a place and %S takes a surname. lastFill_ keeps the last value filled, and
        // persons() uses it as the supplier's brand.
        if (s.contains(u("%P"))) {
            lastFill_ = u(rng_.pick(kPlaces));
            s.replace(u("%P"), lastFill_);
        }
        if (s.contains(u("%S"))) {
            lastFill_ = u(rng_.pick(kSurnames));
            s.replace(u("%S"), lastFill_);
        }
        return s;
    }

    // Trade name and legal suffix of a company of a role.
    std::pair<QString, QString> companyName(Role role, int makes)
    {
        static const char* const customerPatterns[] = {
            "Casa de Ferragens %P", "Ferragens %P", "Materiais de Construção %P", "Depósito de Materiais %P",
            "Construtora %S", "Construtora %P", "Madeireira %P", "Elétrica %P", "Comercial Elétrica %S",
            "Hidráulica %P", "Home Center %P", "Tintas %P", "Manutenção Industrial %S", "Serralheria %S",
            "Engenharia e Construções %P", "Comercial %S", "Ferragista %P", "Casa do Construtor %P",
            "Instaladora %S", "Agropecuária %P"};
        static const char* const carrierPatterns[] = {"Transportes %S", "Expresso %P", "Rodoviário %P",
                                                      "Transportadora %S", "%P Logística e Transportes"};
        static const char* const customerSuffixes[] = {"Ltda", "Ltda", "Ltda ME", "EIRELI", "S.A.", "ME", "Ltda EPP"};
        static const char* const supplierSuffixes[] = {"Ltda", "S.A.", "Indústria e Comércio Ltda", "Ltda"};
        for (int attempt = 0;; ++attempt) {
            QString trade, suffix;
            switch (role) {
            case Fornecedor: {
                // A supplier's name follows the patterns of the group it makes, falling back to
                // the first group's patterns for an index out of range.
                const auto& pats = makes < int(groups().size()) ? groups()[size_t(makes)].supplierPatterns
                                                                    : groups()[0].supplierPatterns;
                trade = fillPattern(pats[size_t(rng_.range(0, int(pats.size()) - 1))]);
                suffix = u(rng_.pick(supplierSuffixes));
                break;
            }
            case Transportadora:
                trade = fillPattern(rng_.pick(carrierPatterns));
                suffix = u("Ltda");
                break;
            case Representante:
                trade = u(rng_.pick(kSurnames)) + u(" Representações Comerciais");
                suffix = u("Ltda");
                break;
            default:
                trade = fillPattern(rng_.pick(customerPatterns));
                suffix = u(rng_.pick(customerSuffixes));
                break;
            }
            const QString full = trade + u(" ") + suffix;
            // A name over 50 characters is always drawn again. A name already in use is accepted
            // only from attempt 9 on, so the first nine tries look for a unique one.
            if (full.size() <= 50 && (!names_.count(full) || attempt > 8)) {
                names_.insert(full);
                return {trade, suffix};
            }
        }
    }

    QString phoneNumber(int ddd, bool mobile)
    {
        const QString a = digits(rng_, mobile ? 4 : 3);
        const QString b = digits(rng_, 4);
        // A mobile is 9 plus four digits, a dash and four digits; a landline is 3 plus three
        // digits, a dash and four digits, as in (19) 9abcd-efgh and (19) 3abc-defg.
        return QStringLiteral("(%1) %2%3-%4").arg(ddd).arg(mobile ? u("9") : u("3"), a, b);
    }

    void persons()
    {
        // Person counts scale with the product count. For 400 products, n is 100, giving 5
        // carriers, 8 representatives, 4 drivers, 15 suppliers and 100 - 2 - 32 = 66 customers.
        const int n = std::max(20, nProducts_ / 4);
        const int nCarriers = std::max(3, n * 5 / 100);
        const int nReps = std::max(3, n * 8 / 100);
        const int nDrivers = std::max(2, n * 4 / 100);
        // At least one supplier per group, so every group has a maker when products draw suppliers
        // by group.
        const int nSuppliers = std::max(int(groups().size()), n * 15 / 100);
        const int nCustomers = std::max(5, n - 2 - nCarriers - nReps - nDrivers - nSuppliers);

        int id = nextKey(t_, "CAD_PESSOA", "ID_PESSOA");
        // Ids are consecutive from the next free key, in creation order. add copies p into
        // people_, so callers reach the stored person through the returned id.
        auto add = [&](Person p) {
            p.id = id++;
            personIndex_[p.id] = people_.size();
            people_.push_back(p);
            return p.id;
        };

        // The company and its branch (same CNPJ root).
        {
            Person p;
            p.role = Empresa;
            p.name = u("Distribuidora Campineira de Ferragens Ltda");
            p.search = u("CAMPINEIRA FERRAGENS");
            p.doc = newDoc(true);
            p.city = cityIndex("Campinas");
            company_ = add(p);
            Person b = p;
            b.search = u("CAMPINEIRA FERRAGENS - SOROCABA");
            // The branch copies the head office and takes a CNPJ with the same root.
            b.doc = newDoc(true, true, p.doc.left(8));
            b.city = cityIndex("Sorocaba");
            branch_ = add(b);
        }
        for (int i = 0; i < nSuppliers; ++i) {
            Person p;
            p.role = Fornecedor;
            // Suppliers are assigned to the groups in turn; since there are at least as many
            // suppliers as groups, every group gets at least one.
            p.makes = i % int(groups().size());
            const auto [trade, suffix] = companyName(Fornecedor, p.makes);
            p.name = trade + u(" ") + suffix;
            p.search = fit(plainUpper(trade), 40);
            // companyName has just filled a pattern, so lastFill_ holds its place or surname.
            p.brand = lastFill_;
            p.doc = newDoc(true);
            p.city = pickCity();
            // One of the four lot-number formats that newLot knows.
            p.lotFormat = rng_.range(0, 3);
            // The supplier's starting invoice number; each purchase adds 3 to 400 to it.
            p.invoiceNo = rng_.range(1000, 90000);
            suppliers_.push_back(add(p));
        }
        for (int i = 0; i < nCarriers; ++i) {
            Person p;
            p.role = Transportadora;
            const auto [trade, suffix] = companyName(Transportadora, -1);
            p.name = trade + u(" ") + suffix;
            p.search = fit(plainUpper(trade), 40);
            p.doc = newDoc(true);
            // The first carrier is placed in Campinas; the others are drawn by city weight.
            p.city = i == 0 ? cityIndex("Campinas") : pickCity();
            carriers_.push_back(add(p));
        }
        for (int i = 0; i < nReps; ++i) {
            Person p;
            p.role = Representante;
            // 30% of representatives are firms; the rest are individuals with a CPF.
            p.company = rng_.chance(30);
            if (p.company) {
                const auto [trade, suffix] = companyName(Representante, -1);
                p.name = trade + u(" ") + suffix;
                p.search = fit(plainUpper(trade), 40);
            } else {
                p.name = fit(individualName(), 50);
                p.search = fit(plainUpper(p.name), 40);
            }
            p.doc = newDoc(p.company);
            p.city = pickCity();
            reps_.push_back(add(p));
        }
        for (int i = 0; i < nDrivers; ++i) {
            Person p;
            p.role = Outros;
            p.company = false;
            p.name = fit(individualName(), 50);
            p.search = fit(plainUpper(p.name), 40);
            p.doc = newDoc(false);
            p.city = pickCity();
            drivers_.push_back(add(p));
        }
        for (int i = 0; i < nCustomers; ++i) {
            Person p;
            p.role = Cliente;
            // 75% of customers are firms, and 5% of those are also flagged as suppliers.
            p.company = !rng_.chance(25);
            if (p.company) {
                const auto [trade, suffix] = companyName(Cliente, -1);
                p.name = trade + u(" ") + suffix;
                p.search = fit(plainUpper(trade), 40);
                p.alsoSupplier = rng_.chance(5);
            } else {
                p.name = fit(individualName(), 50);
                p.search = fit(plainUpper(p.name), 40);
            }
            p.doc = newDoc(p.company);
            p.city = pickCity();
            // 75% of customers get a representative, who becomes the seller on their sales; 0
            // means none.
            p.rep = rng_.chance(75) ? rng_.pick(reps_) : 0;
            customers_.push_back(add(p));
        }

        Insert pes(t_, "CAD_PESSOA", {"ID_PESSOA", "CD_PESSOA", "NM_PESSOA", "NM_PESQUISA", "NO_CNPJ_CPF",
                                      "CT_CLIENTE", "CT_FORNECEDOR", "CT_REPRESENT", "CT_EMPRESA", "CT_TRANSPORT",
                                      "CT_OUTROS"});
        Insert end(t_, "CAD_END_PESSOA", {"ID_END_PESSOA", "ID_PESSOA", "NM_LOGRADOURO", "DS_NUMERO", "DS_COMPLEMENTO",
                                          "NM_BAIRRO", "NO_CEP", "ID_CIDADE", "ST_FATURA"});
        Insert con(t_, "CAD_CONTATO_PESSOA", {"ID_CONTATO_PESSOA", "ID_PESSOA", "NM_CONTATO", "NO_TELEFONE",
                                              "ST_CONTATO_COMERCIAL"});
        // Address and contact keys continue from the current maxima.
        int endId = nextKey(t_, "CAD_END_PESSOA", "ID_END_PESSOA");
        int conId = nextKey(t_, "CAD_CONTATO_PESSOA", "ID_CONTATO_PESSOA");
        auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };

        for (Person& p : people_) {
            // CD_PESSOA is the id as text. The CT_ flags mark each role; CT_FORNECEDOR is also set
            // for customers flagged alsoSupplier.
            pes({p.id, QString::number(p.id), p.name, p.search, p.doc, sn(p.role == Cliente),
                 sn(p.role == Fornecedor || p.alsoSupplier), sn(p.role == Representante), sn(p.role == Empresa),
                 sn(p.role == Transportadora), sn(p.role == Outros)});
            ++sum_.persons;

            const City& c = cities_[size_t(p.city)];
            // Each address draws its own CEP, street, number and district, and returns the key it
            // wrote.
            auto address = [&](bool billing, const QString& complement) {
                // The CEP is five digits from the city's range plus three from 000 to 899. With
                // the draws 13015 and 42, Campinas gets 13015042.
                const int cep5 = rng_.range(c.cepLo, c.cepHi);
                const QString cep = pad(cep5, 5) + pad(rng_.range(0, 899), 3);
                QString street = u(rng_.pick(kStreets));
                const QString number = QString::number(rng_.range(10, 4800));
                end({endId, p.id, street, number, complement.isEmpty() ? Value() : Value(complement),
                     u(rng_.pick(kDistricts)), cep, c.id, billing ? u("S") : u("N")});
                return endId++;
            };
            QString complement;
            // The company and its branch get fixed complements; other firms get one 40% of the
            // time.
            if (p.role == Empresa)
                complement = p.id == company_ ? u("Galpão 3") : u("Galpão 1");
            else if (p.company && rng_.chance(40)) {
                static const char* const comps[] = {"Sala 12", "Loja A", "Galpão 2", "Bloco B", "Fundos", "Conjunto 41"};
                complement = u(rng_.pick(comps));
            }
            // Every person gets a billing address, and delivery defaults to it. 40% of company
            // customers also get a second, non-billing address, which their sales and orders then
            // use.
            p.billing = address(true, complement);
            p.delivery = p.billing;
            if (p.role == Cliente && p.company && rng_.chance(40)) {
                static const char* const sites[] = {"Obra Residencial", "Depósito", "Canteiro de Obras", "Filial"};
                QString site = u(rng_.pick(sites));
                site += u(" ") + u(rng_.pick(kPlaces));
                p.delivery = address(false, site);
            }

            // Individuals get a mobile number, firms a landline.
            const QString phone = phoneNumber(c.ddd, !p.company);
            // An individual's contact is the first word of their name; a firm's contact is a new
            // random name.
            QString contact = p.name.section(u' ', 0, 0);
            if (p.company) {
                contact = rng_.chance(50) ? u(rng_.pick(kMaleNames)) : u(rng_.pick(kFemaleNames));
                contact += u(" ") + u(rng_.pick(kSurnames));
            }
            con({conId++, p.id, fit(contact, 40), phone, u("S")});
            // 30% of firms get a second, non-commercial finance contact with a landline.
            if (p.company && rng_.chance(30)) {
                const QString name = fit(u("Financeiro - ") + u(rng_.pick(kFemaleNames)), 40);
                con({conId++, p.id, name, phoneNumber(c.ddd, false), u("N")});
            }
        }
    }

    // ----- products ----------------------------------------------------------

    void products()
    {
        // Product mix: 2 or 4 returnable packaging articles, 3 shipping consumables and the rest
        // for resale. At the minimum of 20 products, that leaves 15 for resale.
        const int nPackaging = nProducts_ >= 40 ? 4 : 2;
        const int nConsumables = 3;
        const int nResale = nProducts_ - nPackaging - nConsumables;

        // Suppliers by the group they make.
        std::map<int, std::vector<int>> byGroup;
        // Every group has at least one supplier, so the byGroup[g] pick below always has a
        // candidate.
        for (int s : suppliers_)
            byGroup[person(s).makes].push_back(s);

        int id = nextKey(t_, "CAD_PRODUTO", "ID_PRODUTO");
        std::set<QString> names;
        // Per-group counter for the product code suffix.
        std::map<int, int> codeSeq;
        const auto& gs = groups();
        for (int i = 0; i < nResale; ++i) {
            // Resale products are assigned to the groups in turn, so group sizes differ by at most
            // one.
            const int g = i % int(gs.size());
            const GroupDef& gd = gs[size_t(g)];
            Product p;
            p.group = g;
            p.supplier = rng_.pick(byGroup[g]);
            QString name;
            const Family* fam = nullptr;
            // Up to 40 tries to find a name not yet used. Each try draws a family and one variant
            // from each of its lists.
            for (int attempt = 0; attempt < 40; ++attempt) {
                fam = &gd.families[size_t(rng_.range(0, int(gd.families.size()) - 1))];
                name = u(fam->base);
                for (const auto& v : fam->variants)
                    name += u(" ") + u(v[size_t(rng_.range(0, int(v.size()) - 1))]);
                if (attempt >= 4) // the same item from another maker
                    name += u(" ") + person(p.supplier).brand;
                // From try 20 on, a model number is appended too. After 40 tries the last name is
                // kept even if it is already taken.
                if (attempt >= 20)
                    name += u(" Mod. ") + QString::number(rng_.range(100, 999));
                if (!names.count(name))
                    break;
            }
            names.insert(name);
            p.name = fit(name, 120);
            p.nfName = fit(name, 100);
            // The code is the group prefix plus a five-digit sequence per group, so the first
            // fixing product is FIX-00001.
            p.code = QString::fromLatin1(gd.prefix) + u("-") + pad(++codeSeq[g], 5);
            p.apres = apres_.at(u(fam->apres));
            p.decimal = apresDef_.at(p.apres)->decimal;
            p.lot = fam->lot;
            p.graded = fam->graded;
            const int r = rng_.range(0, 99);
            // ABC class from a 0–99 draw: below 20 gives class A (index 0), below 50 class B,
            // otherwise class C, roughly 20/30/50%.
            p.cls = r < 20 ? 0 : r < 50 ? 1 : 2;
            p.cost = rng_.range(fam->costLo, fam->costHi);
            // A markup of 35% to 90%, in integer cents: a cost of 1800 with a factor of 150 gives
            // a price of 2700.
            p.price = p.cost * rng_.range(135, 190) / 100;
            p.baseLo = apresDef_.at(p.apres)->stockLo;
            p.baseHi = apresDef_.at(p.apres)->stockHi;
            p.id = id++;
            prodIndex_[p.id] = prods_.size();
            prods_.push_back(p);
        }
        const char* const consumables[][2] = {{"Filme Stretch 500 mm x 25 Micras", "RL"},
                                              {"Fita Adesiva Transparente 48 mm x 100 m", "UN"},
                                              {"Etiqueta Térmica 100 x 150 mm Rolo com 500", "RL"}};
        for (int i = 0; i < nConsumables; ++i) {
            Product p;
            // group -1 marks a shipping consumable: stocked and consumed internally, with ST_VENDA
            // N.
            p.group = -1;
            p.supplier = rng_.pick(suppliers_);
            p.name = u(consumables[i][0]);
            p.nfName = p.name;
            p.code = u("EXP-") + pad(i + 1, 5);
            p.apres = apres_.at(u(consumables[i][1]));
            // Consumables are class B, priced at cost, with fixed stock bounds of 20 to 80.
            p.cls = 1;
            p.cost = rng_.range(900, 4500);
            p.price = p.cost;
            p.baseLo = 20;
            p.baseHi = 80;
            p.id = id++;
            prodIndex_[p.id] = prods_.size();
            prods_.push_back(p);
            consumables_.push_back(p.id);
        }
        const char* const articles[] = {"Caixa Plástica Retornável 60 L com Divisórias", "Palete PBR de Madeira 1,00 x 1,20 m",
                                        "Engradado Metálico com 4 Compartimentos", "Contêiner Plástico 500 L"};
        for (int i = 0; i < nPackaging; ++i) {
            Product p;
            // group -2 marks returnable packaging: not stocked, with no supplier and no bin.
            p.group = -2;
            p.name = u(articles[i]);
            p.nfName = p.name;
            p.code = u("RET-") + pad(i + 1, 5);
            p.apres = apres_.at(u("UN"));
            p.stocked = false;
            p.cost = rng_.range(4500, 89000);
            p.price = p.cost;
            p.id = id++;
            prodIndex_[p.id] = prods_.size();
            prods_.push_back(p);
            packagingArticles_.push_back(p.id);
        }

        Insert ins(t_, "CAD_PRODUTO", {"ID_PRODUTO", "CD_PRODUTO", "NM_PRODUTO", "NM_PRODUTO_REDUZIDO", "DS_PRODUTO_NF",
                                       "ID_TP_PRODUTO", "ID_GR_PRODUTO", "ID_ATIVIDADE", "ID_CLASSE_ABC",
                                       "QT_DIAS_PROVISAO_ESTOQUE", "DS_UNIDADE", "ST_CONTROLAR_ESTOQUE", "ST_VENDA",
                                       "CD_PRODUTO_FAB", "ID_FABRICA", "ID_CENTRO_CUSTO", "ID_ORIGEM_MERC", "VL_CUSTO",
                                       "VL_VENDA", "NO_REGISTRO", "TX_ESPECIFICACOES", "CT_OUTROS_2", "CT_OUTROS_3",
                                       "CT_OUTROS_4", "CT_OUTROS_5", "CT_OUTROS_6", "CT_OUTROS_7", "CT_OUTROS_8",
                                       "CT_OUTROS_9"});
        Insert code(t_, "CAD_PRODUTO_CODIGO", {"CD_PRODUTO", "ID_PRODUTO", "ID_PROPRIETARIO"});
        Insert dem(t_, "MOV_DEMANDA_PREVISTA", {"ID_PRODUTO", "NO_ANO", "NO_MES", "QT_DEMANDA_PREVISTA"});

        // GS1 Brazil company prefixes (789 + 4 digits) per maker.
        std::map<int, int> makerPrefix, makerItem;
        std::set<QString> eans;
        std::vector<int> bigCustomers;
        // The first three company customers may get codes of their own below.
        for (int c : customers_)
            if (person(c).company && bigCustomers.size() < 3)
                bigCustomers.push_back(c);

        // Products are written in creation order, so stocked_, filled here, lists resale products
        // before consumables.
        for (Product& p : prods_) {
            // Products outside the groups take the last cost centre and the logistics activity.
            int type = typeRevenda_, grp = 0, activity = 0, centre = costCentreIds_.back();
            if (p.group >= 0) {
                const GroupDef& gd = groups()[size_t(p.group)];
                grp = groupIds_[size_t(p.group)];
                activity = activityByName_.at(u(gd.activity));
                centre = costCentreIds_[size_t(gd.costCentre)];
            } else if (p.group == -1) {
                type = typeConsumo_;
                grp = grpConsumo_;
                activity = activityByName_.at(u("Logística e Armazenagem"));
            } else {
                type = typeEmbalagem_;
                grp = grpRet_;
                activity = activityByName_.at(u("Logística e Armazenagem"));
            }
            static const int otherOrigins[] = {1, 2, 5};
            // 85% of products take the first origin; the rest take the origin at index 1, 2 or 5.
            const int origin = rng_.chance(85) ? originIds_[0] : originIds_[size_t(rng_.pick(otherOrigins))];
            QString details;
            // 40% of resale products get a specification text; products with lots also get a
            // validity line.
            if (p.group >= 0 && rng_.chance(40)) {
                details = u("Produto: ") + p.name + u("\nFabricante: ") + person(p.supplier).name +
                       u("\nGarantia contra defeitos de fabricação: ") + QString::number(rng_.range(3, 12)) + u(" meses");
                if (p.lot)
                    details += u("\nValidade: ") + QString::number(rng_.range(12, 36)) + u(" meses a partir da fabricação");
            }
            QString fab;
            // The maker's code is the first three letters of the supplier's plain brand, a dash
            // and five digits. Packaging has no supplier and gets none.
            if (p.supplier)
                fab = plainUpper(person(p.supplier).brand).left(3) + u("-") + pad(rng_.range(1000, 99999), 5);
            // Stock provision days by class: 15 for A, 30 for B, 60 for C.
            const std::int64_t days = p.cls == 0 ? 15 : p.cls == 1 ? 30 : 60;
            // Each flag from CT_OUTROS_2 to CT_OUTROS_9 is S 10% of the time, one draw per column
            // in list order.
            auto ct = [&]() { return rng_.chance(10) ? QStringLiteral("S") : QStringLiteral("N"); };
            // Values follow the column order of the Insert above. The ABC class stays empty for
            // products without stock control.
            ins({p.id, p.code, p.name, shortName(p.name), p.nfName, type, grp, activity,
                 p.stocked ? Value(abc_[size_t(p.cls)]) : Value(), Value(days),
                 u(apresDef_.at(p.apres)->sg), p.stocked ? u("S") : u("N"), p.group >= 0 ? u("S") : u("N"),
                 fab.isEmpty() ? Value() : Value(fab), p.supplier ? Value(p.supplier) : Value(), centre, origin,
                 money(p.cost), money(p.price), Value(), details.isEmpty() ? Value() : Value(details), ct(), ct(), ct(),
                 ct(), ct(), ct(), ct(), ct()});
            ++sum_.products;

            // Codes item counting and the product change accept: the main code and the EAN-13.
            code({p.code, p.id, Value()});
            // Products without a supplier use the company as their maker for the EAN prefix.
            const int maker = p.supplier ? p.supplier : company_;
            // Each new maker gets the prefix 1000 + (7 × makers so far) % 9000. The right side of
            // the assignment is evaluated before operator[] inserts, so the first maker gets 1000,
            // the second 1007 and the third 1014.
            if (!makerPrefix.count(maker))
                makerPrefix[maker] = 1000 + int(makerPrefix.size()) * 7 % 9000;
            QString ean;
            // The per-maker item counter fills the last five digits, and the loop skips any EAN
            // already issued. The first item of prefix 1000 is 789 1000 00001, with check digit 4.
            do {
                ean = ean13(u("789") + pad(makerPrefix[maker], 4) + pad(++makerItem[maker] % 100000, 5));
            } while (eans.count(ean));
            eans.insert(ean);
            code({ean, p.id, Value()});
            // A few customers order with their own codes; those belong to them only.
            if (!bigCustomers.empty() && p.group >= 0 && rng_.chance(8)) {
                const int owner = rng_.pick(bigCustomers);
                code({u("C") + QString::number(owner) + u("-") + pad(rng_.range(1, 99999), 5), p.id, owner});
            }

            // Only stocked products enter stocked_, the supplier pools and the demand forecast.
            if (p.stocked) {
                stocked_.push_back(p.id);
                bySupplier_[p.supplier].push_back(p.id);
                // Demand multiplier of 6, 3 or 1 by class, halved below: a class A product that
                // draws 100 forecasts 300 units a month.
                const int mult = p.cls == 0 ? 6 : p.cls == 1 ? 3 : 1;
                for (int m = 0; m < 3; ++m) {
                    // Three forecast months, starting with the current one.
                    const QDate month = QDate(today_.year(), today_.month(), 1).addMonths(m);
                    const int base = rng_.range(p.baseLo, p.baseHi) * mult / 2;
                    dem({p.id, month.year(), month.month(), qty(std::int64_t(std::max(1, base)) * 1000)});
                }
            }
        }
    }

    // ----- locations -----------------------------------------------------------

    // A01..A99, B01..Z99, then AA0..ZZ9: always three characters.
    static QString aisleCode(int a)
    {
        // The first 26 × 99 = 2574 aisles are a letter and 01–99: 0 is A01, 98 is A99 and 99 is
        // B01.
        if (a < 26 * 99)
            return QChar(char16_t(u'A' + a / 99)) + pad(a % 99 + 1, 2);
        a -= 26 * 99;
        // After that come two letters and a digit, counted from 2574: 2574 is AA0, 2575 is AA1 and
        // 2584 is AB0.
        return QString(QChar(char16_t(u'A' + (a / 260) % 26))) + QChar(char16_t(u'A' + (a / 10) % 26)) +
               QChar(char16_t(u'0' + a % 10));
    }

    void locations()
    {
        int id = nextKey(t_, "TAB_LOCAL_ARMAZENA", "ID_LOCAL_ARMAZENA");
        Insert ins(t_, "TAB_LOCAL_ARMAZENA", {"ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA", "DS_LOCAL_ARMAZENA",
                                              "ID_TP_ESTOQUE", "CD_LOCAL", "CD_DIVISAO", "CD_SUB_DIVISAO",
                                              "ID_RESPONSAVEL", "VL_COMPRIMENTO", "VL_LARGURA", "VL_ALTURA",
                                              "VL_VOLUME_MAX", "CD_CLASSE_ABC"});
        auto add = [&](const QString& sg, const QString& ds, int type, const QString& l1, const QString& l2,
                       const QString& l3, int responsible, int length, int width, int height, const QString& abc) {
            // A location with a length of 0 gets no dimensions; otherwise VL_VOLUME_MAX is the
            // product of the three sizes.
            const bool dims = length > 0;
            ins({id, sg, fit(ds, 40), type, l1.isEmpty() ? Value() : Value(l1), l2.isEmpty() ? Value() : Value(l2),
                 l3.isEmpty() ? Value() : Value(l3), responsible, dims ? Value(cm(length)) : Value(),
                 dims ? Value(cm(width)) : Value(), dims ? Value(cm(height)) : Value(),
                 dims ? Value(cm(length) * cm(width) * cm(height)) : Value(), abc.isEmpty() ? Value() : Value(abc)});
            // The location is also kept in memory, so loc() can give its type to line() and
            // saleableType.
            locIndex_[id] = locs_.size();
            locs_.push_back({id, sg, type, responsible});
            ++sum_.locations;
            return id++;
        };

        // Picking aisles: 10 buildings x 5 levels per aisle. Fast movers (class A) go
        // into the first aisles, near the docks; every fourth aisle is "ready for
        // delivery NR". A-class products get a second (reserve) bin on a high level.
        std::vector<int> order = stocked_;
        // A stable sort by class puts class A products first, in creation order within each class,
        // so they take the first bins.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return product(a).cls < product(b).cls; });
        int nReserve = 0;
        for (int pid : order)
            if (product(pid).cls == 0)
                ++nReserve;
        // One bin per stocked product, one reserve per class A product and at least five free
        // bins. With 18 products, 4 of them class A, that makes 18 + 4 + 5 = 27 bins, all in one
        // aisle.
        const int nBins = int(order.size()) + nReserve + std::max(5, int(order.size()) / 10);
        // Each aisle has 50 positions (10 buildings × 5 levels); the aisle count is rounded up.
        const int nAisles = (nBins + 49) / 50;
        std::vector<int> bins;
        std::vector<int> reserveBins;
        int slot = 0;
        for (int a = 0; a < nAisles; ++a) {
            const QString aisle = aisleCode(a);
            // Every fourth aisle (index 3, 7, ...) gets stock type 6 and the others type 1; both
            // are saleable.
            const int type = a % 4 == 3 ? 6 : 1;
            // The first third of the aisles is class A, the second third B and the rest C, found
            // by comparing 3 × index with the aisle count.
            const QString abc = a * 3 < nAisles ? u("A") : a * 3 < nAisles * 2 ? u("B") : u("C");
            for (int b = 1; b <= 10; ++b)
                for (int l = 1; l <= 5; ++l, ++slot) {
                    // slot still counts the skipped positions, so the last aisle is filled only up
                    // to nBins.
                    if (slot >= nBins)
                        continue;
                    // Level 1 is 150 cm high; upper levels are 80 cm.
                    const int height = l == 1 ? 150 : 80;
                    const int lid = add(aisle + u("-") + pad(b, 2) + u("-") + pad(l, 2),
                                        u("Rua ") + aisle + u(", Prédio ") + pad(b, 2) + u(", Nível ") + pad(l, 2), type,
                                        aisle, pad(b, 2), pad(l, 2), company_, 120, 100, height, abc);
                    (l >= 4 ? reserveBins : bins).push_back(lid);
                }
        }
        // Home bins on the lower levels first, reserves on the upper ones.
        std::vector<int> all = bins;
        // Levels 1 to 3 come first and levels 4 and 5 after them. Homes are handed out from the
        // front and reserves from the back, so reserves land on the upper levels while there is
        // room.
        all.insert(all.end(), reserveBins.begin(), reserveBins.end());
        size_t next = 0;
        std::set<int> used;
        // Each stocked product gets its own home bin; nBins exceeds the product count, so next
        // stays in range.
        for (int pid : order) {
            product(pid).home = all[next];
            used.insert(all[next++]);
        }
        size_t r = all.size();
        for (int pid : order) {
            if (product(pid).cls != 0)
                continue;
            // Reserves come from the back, skipping bins already used as homes. Once the back
            // meets the homes, the remaining class A products get no reserve.
            while (r > next && used.count(all[r - 1]))
                --r;
            if (r <= next)
                break;
            product(pid).reserve = all[--r];
            used.insert(all[r]);
        }

        // Docks: 2 plus one per 400 products, kept between 2 and 12.
        const int nDocks = std::clamp(nProducts_ / 400 + 2, 2, 12);
        for (int i = 1; i <= nDocks; ++i)
            docks_.push_back(add(u("DOCA-") + pad(i, 2), u("Doca de Recebimento ") + pad(i, 2), 3, u("DOC"), pad(i, 2),
                                 {}, company_, 600, 400, 250, {}));
        for (int i = 1; i <= 2; ++i)
            transit_.push_back(add(u("TRANS-") + pad(i, 2), u("Mercadoria em Trânsito ") + pad(i, 2), 4, u("TRA"),
                                   pad(i, 2), {}, company_, 0, 0, 0, {}));
        // Stock type 5 with no dimensions; shortage() moves stock here.
        faltas_ = add(u("FALTAS"), u("Faltas Apuradas no Inventário"), 5, u("FAL"), u("01"), {}, company_, 0, 0, 0, {});

        // Consignment: one location per representative and per consigning customer.
        int c = 1;
        // Numbered locations beyond the picking aisles: "SEP-0123" is block 01, place 23.
        auto numbered = [&](const char* prefix, int i, const QString& ds, int type, int responsible, int l, int w, int h) {
            // SEP-0123 gets division 01 and sub-division 23. The description is cut at a word
            // boundary, so a long search name is not split mid-word.
            return add(u(prefix) + u("-") + pad(i, 4), fitWords(ds, 40), type, u(prefix), pad(i / 100, 2),
                       pad(i % 100, 2), responsible, l, w, h, {});
        };
        // Each representative and each of the last two customers created get a consignment
        // location, with themselves as responsible.
        std::vector<int> consignees = reps_;
        for (size_t i = 0; i < customers_.size() && i < 2; ++i)
            consignees.push_back(customers_[customers_.size() - 1 - i]);
        for (int who : consignees)
            consign_.push_back(numbered("CSG", c++, u("Consignado - ") + person(who).search, 2, who, 0, 0, 0));

        // Separation locations: one per order still in the warehouse, plus spares.
        const int nOrders = std::max(12, int(stocked_.size()) / 8);
        // Order counts per phase, from nOrders. With 12: 4 waiting (-3), 2 counting (-4), 3
        // labelled (-5) and max(3, 12 - 9) = 3 dispatched (-6).
        const int n3 = std::max(4, nOrders * 35 / 100), n4 = std::max(2, nOrders / 10), n5 = std::max(3, nOrders / 5);
        const int n6 = std::max(3, nOrders - n3 - n4 - n5);
        // Separation locations: one per waiting or counting order, plus a spare pool of at least
        // four for the rest. With the 12 orders above, that is 6 + max(4, 6/5 + 2) = 10.
        const int nSep = n3 + n4 + std::max(4, (n5 + n6) / 5 + 2);
        for (int i = 1; i <= nSep; ++i) {
            const int lid = numbered("SEP", i, u("Separação de Pedidos ") + pad(i, 4), sepType_, company_, 120, 100, 150);
            (i <= n3 + n4 ? seps_ : spareSeps_).push_back(lid);
        }
        // Orders are created dispatched first and waiting last; timeline() re-sorts them by issue
        // date.
        for (int i = 0; i < n3 + n4 + n5 + n6; ++i) {
            Order o;
            o.phase = i < n6 ? -6 : i < n6 + n5 ? -5 : i < n6 + n5 + n4 ? -4 : -3;
            orders_.push_back(o);
        }
    }

    // ----- settings ------------------------------------------------------------

    void parameters()
    {
        // Updates the single parameter row: company, default unit, the transfer reasons as default
        // entry and exit reasons, and the names of the three location levels.
        Query q(t_, QStringLiteral(
                        "update TAB_PARAMETRO set NM_EMPRESA = :NM_EMPRESA, ID_EMPRESA = :ID_EMPRESA,"
                        " NO_CNPJCPF = :NO_CNPJCPF, ID_APRES_PRODUTO = :ID_APRES_PRODUTO,"
                        " ID_MOTIVO_ENTRADA = :ID_MOTIVO_ENTRADA, ID_MOTIVO_SAIDA = :ID_MOTIVO_SAIDA,"
                        " NM_LOCAL_ARM = :NM_LOCAL_ARM, NM_DIVISAO_ARM = :NM_DIVISAO_ARM,"
                        " NM_SUB_DIVISAO_ARM = :NM_SUB_DIVISAO_ARM where ID_PARAMETRO = 1"));
        q.setParam("NM_EMPRESA", person(company_).name);
        q.setParam("ID_EMPRESA", company_);
        q.setParam("NO_CNPJCPF", person(company_).doc);
        q.setParam("ID_APRES_PRODUTO", apres_.at(u("UN")));
        q.setParam("ID_MOTIVO_ENTRADA", reason_.at(u("E:Transferência")));
        q.setParam("ID_MOTIVO_SAIDA", reason_.at(u("S:Transferência")));
        q.setParam("NM_LOCAL_ARM", u("Rua"));
        q.setParam("NM_DIVISAO_ARM", u("Prédio"));
        q.setParam("NM_SUB_DIVISAO_ARM", u("Nível"));
        q.execute();
    }

    // Transport modalities with tracking ranges (two letters + 8 digits + check digit
    // + two letters). The last one is nearly used up, so labelling with it warns
    // that few codes remain.
    void modalities()
    {
        int id = nextKey(t_, "TAB_MODALIDADE_TRANSPORTE", "ID_MODALIDADE_TRANSPORTE");
        struct M { const char* name; const char* prefix; const char* suffix; int start, size, carrier; };
        const M list[] = {
            {"Encomenda Expressa", "SX", "BR", 52184300, 20000, 0},
            {"Encomenda Econômica", "PN", "BR", 73410000, 50000, 0},
            {"Rodoviário Fracionado", "RF", "BR", 10450000, 10000, 1},
            {"Coleta Programada", "CP", "BR", 33000100, 0, 2},
        };
        for (const M& m : list) {
            // Each range ends at start + size. The carrier index wraps around the carrier list,
            // which has at least three entries.
            modalities_.push_back({id++, u(m.prefix), u(m.suffix), m.start, m.start + m.size,
                                   carriers_[size_t(m.carrier) % carriers_.size()]});
        }
        // Rows are written with the starting counters; shipping() updates them after labelling.
        Insert ins(t_, "TAB_MODALIDADE_TRANSPORTE", {"ID_MODALIDADE_TRANSPORTE", "NM_MODALIDADE", "CD_PREFIXO",
                                                     "NO_PROXIMO_NUMERO", "CD_SUFIXO", "NO_MAXIMO", "ID_TRANSPORTADOR"});
        for (size_t i = 0; i < modalities_.size(); ++i)
            ins({modalities_[i].id, u(list[i].name), modalities_[i].prefix, modalities_[i].next, modalities_[i].suffix,
                 modalities_[i].max, modalities_[i].carrier});
    }

    // ----- documents -------------------------------------------------------------

    int header(const QString& series, int number, int reason, QDate date, int party, const Value& ref,
               const Value& refDate, int seller = 0, const QString& note = {}, int nf = 0, int nfKind = 0)
    {
        // Header keys come from a counter set in timeline(). For the summary, a document is an
        // entry or an exit according to its reason's TP_MOV.
        const int id = nextArm_++;
        (*insHeader_)({id, series, number, reason, date, party, ref, refDate, seller ? Value(seller) : Value(),
                       note.isEmpty() ? Value() : Value(note), nf ? Value(nf) : Value(), nfKind ? Value(nfKind) : Value()});
        if (reasonEntry_.at(reason))
            ++sum_.entryDocuments;
        else
            ++sum_.exitDocuments;
        return id;
    }

    // Numbering per series, starting at 1. The two halves of a transfer share one number.
    int nextNumber(const QString& series) { return ++docNo_[series]; }

    // Writes one movement line and applies it to the mirror: factor 1 adds q and -1 subtracts it.
    void line(int hdr, const BalKey& k, const Decimal& q, int factor)
    {
        (*insLine_)({nextArmPro_++, hdr, k.product, k.apres, k.loc, q, factor, k.lot.isEmpty() ? Value() : Value(k.lot),
                     k.quality});
        ++sum_.movementLines;
        auto it = bal_.find(k);
        // A key seen for the first time is registered with its location and, at a saleable
        // location, with its product. Keys therefore keep first-seen order and are never removed,
        // even at zero.
        if (it == bal_.end()) {
            it = bal_.emplace(k, qty(0)).first;
            atLoc_[k.loc].push_back(k);
            if (saleableType(loc(k.loc).type))
                saleable_[k.product].push_back(k);
        }
        // Any factor above 0 counts as an entry; 0 or below counts as an exit.
        it->second = factor > 0 ? it->second + q : it->second - q;
    }

    // A key that was never written has a balance of 0.
    Decimal balance(const BalKey& k) const
    {
        const auto it = bal_.find(k);
        return it == bal_.end() ? qty(0) : it->second;
    }

    // Fields of one MOV_NF_COMERCIO row. Zero or empty fields are written empty, except series,
    // number, issue date, stNf, stockType, nature and party, which are always written.
    struct NfHeader {
        QString series; int number = 0; QDate issued, moved; int stNf = 5, stockType = 1, nature = 0, phase = 0;
        int sep = 0; QString complementary; int party = 0, address = 0, carrier = 0; QString printedNo;
        int volumes = 0; QString customerRef, ourRef;
    };

    int commercial(const NfHeader& h, const std::vector<std::pair<int, Decimal>>& items, bool atCost)
    {
        const int id = nextNf_++;
        Decimal total = money(0);
        std::vector<Decimal> values;
        for (const auto& [pid, q] : items) {
            const Product& p = product(pid);
            // Line value is quantity times unit cost or price, rescaled to cents: 2.500 × 27.00
            // gives 67.50.
            const Decimal v = (q * money(atCost ? p.cost : p.price)).rescaled(2);
            values.push_back(v);
            total += v;
        }
        (*insNf_)({id, h.series, h.number, h.issued, h.moved.isValid() ? Value(h.moved) : Value(), h.stNf, h.stockType,
                   h.nature, h.phase ? Value(h.phase) : Value(), h.sep ? Value(h.sep) : Value(),
                   h.complementary.isEmpty() ? Value() : Value(h.complementary), h.party,
                   h.address ? Value(h.address) : Value(), company_, h.carrier ? Value(h.carrier) : Value(),
                   h.printedNo.isEmpty() ? Value() : Value(h.printedNo), h.volumes ? Value(h.volumes) : Value(),
                   h.customerRef.isEmpty() ? Value() : Value(h.customerRef), h.ourRef.isEmpty() ? Value() : Value(h.ourRef),
                   total});
        for (size_t i = 0; i < items.size(); ++i) {
            const auto& [pid, q] = items[i];
            // Counted quantity: the full quantity for labelled and dispatched orders, only the
            // first item for an order being counted, and 0 for waiting orders and for documents
            // without a phase.
            const bool counted = h.phase == -5 || h.phase == -6 || (h.phase == -4 && i == 0);
            (*insNfItem_)({nextNfItem_++, id, pid, product(pid).nfName, q, counted ? q : qty(0), values[i]});
            // stockType 1 adds to the accounting stock and 2 subtracts from it; any other value,
            // such as 4 for orders not yet shipped, leaves it unchanged.
            if (h.stockType == 1)
                accounting_[pid] += q;
            else if (h.stockType == 2)
                accounting_[pid] -= q;
        }
        return id;
    }

    // Merges moves of the same product, keeping the order of first appearance: lots of 3 and 2 of
    // one product become one item of 5.
    static std::vector<std::pair<int, Decimal>> sumByProduct(const std::vector<Move>& moves)
    {
        std::vector<std::pair<int, Decimal>> out;
        for (const Move& m : moves) {
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& x) { return x.first == m.key.product; });
            if (it == out.end())
                out.emplace_back(m.key.product, m.qty);
            else
                it->second += m.qty;
        }
        return out;
    }

    // A quantity in the product's presentation: whole units, or tenths of kg / m.
    Decimal amount(const Product& p, int lo, int hi)
    {
        // Both bounds are raised to at least 1; if lo then exceeds hi, range returns lo.
        const int v = rng_.range(std::max(1, lo), std::max(1, hi));
        // Fractional presentations get an extra 0.05 to 0.95, in steps of 0.05, 60% of the time: v
        // = 12 with a draw of 7 gives 12.350.
        if (p.decimal)
            return qty(std::int64_t(v) * 1000 + (rng_.chance(60) ? rng_.range(1, 19) * 50 : 0));
        return qty(std::int64_t(v) * 1000);
    }

    // Stock multiplier by class: 6 for A, 3 for B, 2 for C.
    int mult(const Product& p) const { return p.cls == 0 ? 6 : p.cls == 1 ? 3 : 2; }

    QString newLot(const Product& p, QDate made)
    {
        if (!p.lot)
            return {};
        // The lot format belongs to the supplier; a product without a supplier uses format 0.
        const int fmt = p.supplier ? person(p.supplier).lotFormat : 0;
        switch (fmt) {
        case 0:
            // Format 0: L, the year and month of manufacture, a dash and three digits.
            return u("L") + made.toString(u("yyMM")) + u("-") + pad(rng_.range(1, 999), 3);
        case 1:
            // Format 1: four digits, a slash and the two-digit year.
            return pad(rng_.range(1000, 9999), 4) + u("/") + made.toString(u("yy"));
        case 2:
            // Format 2: LT, the six-digit date of manufacture and a letter from A to F.
            return u("LT") + made.toString(u("yyMMdd")) + QChar(char16_t(u'A' + rng_.range(0, 5)));
        // Any other format: a letter, a week number from 01 to 52, a dot and four digits.
        default: {
            const QChar letter(char16_t(u'A' + rng_.range(0, 25)));
            const QString week = pad(rng_.range(1, 52), 2);
            return letter + week + u(".") + pad(rng_.range(1, 9999), 4);
        }
        }
    }

    int newQuality(const Product& p)
    {
        // Products without grading always get -9.
        if (!p.graded)
            return -9;
        // Graded products come in as quality_[0] 85% of the time and as quality_[1] otherwise.
        return rng_.chance(85) ? quality_[0] : quality_[1];
    }

    // Takes up to `want` from the saleable balances of a product, oldest first.
    std::vector<Move> take(int pid, Decimal want, bool wholeOnly)
    {
        // take only proposes moves; balances change when the caller writes them with line(). Two
        // takes of one product before writing would offer the same stock twice, which is why
        // callers keep a set of chosen products.
        std::vector<Move> out;
        auto it = saleable_.find(pid);
        if (it == saleable_.end())
            return out;
        // Keys come in the order they were first written, so older balances are drawn first.
        for (const BalKey& k : it->second) {
            if (want <= qty(0))
                break;
            Decimal have = balance(k);
            // wholeOnly truncates each balance to whole units, so 4.700 offers 4; want itself is
            // not rounded.
            if (wholeOnly)
                have = qty(have.truncated() * 1000);
            if (have <= qty(0))
                continue;
            // Takes the smaller of what the key has and what is still wanted. The result can add
            // up to less than want, or be empty.
            const Decimal q = have < want ? have : want;
            out.push_back({k, q});
            want -= q;
        }
        return out;
    }

    int randomCustomer() { return rng_.pick(customers_); }

    void timeline()
    {
        // The prepared statements live in members so that every event method shares them.
        insHeader_ = std::make_unique<Insert>(
            t_, "MOV_ARMAZENA", std::initializer_list<const char*>{"ID_ARMAZENA", "TP_DOCUMENTO", "NO_DOCUMENTO", "ID_MOTIVO",
                                                                   "DT_MOVIMENTO", "ID_CLI_FOR", "NO_REFERENCIA",
                                                                   "DT_REFERENCIA", "ID_VENDEDOR", "TX_OBSERVACAO",
                                                                   "ID_NF_COMERCIO", "TP_NF_COMERCIO"});
        insLine_ = std::make_unique<Insert>(
            t_, "MOV_ARMAZENA_PRO", std::initializer_list<const char*>{"ID_ARMAZENA_PRO", "ID_ARMAZENA", "ID_PRODUTO",
                                                                       "ID_APRES_PRODUTO", "ID_LOCAL_ARMAZENA",
                                                                       "QT_ARMAZENA_PRO", "VL_FATOR_MOV", "NO_LOTE",
                                                                       "ID_PADRAO_QUALIDADE"});
        insNf_ = std::make_unique<Insert>(
            t_, "MOV_NF_COMERCIO",
            std::initializer_list<const char*>{"ID_NF_COMERCIO", "DS_SERIE_NF", "NR_NOTA_FISCAL", "DT_EMISSAO",
                                               "DT_SAIDA_ENTRADA", "ID_ST_NF", "ID_TP_MOV_ESTOQUE", "ID_NAT_OPERACAO",
                                               "ID_SITUACAO_ORCAMENTO", "ID_LOCAL_ARMAZENA", "DS_LOCAL_COMPLEMENTAR",
                                               "ID_DESTINATARIO_REMETENTE", "ID_END_ENTREGA", "ID_EMPRESA",
                                               "ID_TRANSPORTADORA", "DS_NUMERO", "NO_VOLUMES", "DS_PEDIDO_CLIENTE",
                                               "DS_NOSSO_PEDIDO", "VL_TOTAL_NF"});
        insNfItem_ = std::make_unique<Insert>(
            t_, "MOV_NF_COMERCIO_ITEM",
            std::initializer_list<const char*>{"ID_NF_COMERCIO_ITEM", "ID_NF_COMERCIO", "ID_PRODUTO", "NM_PRODUTO",
                                               "QT_PRODUTO", "QT_CONTAGEM_CONFERENCIA", "VL_TOTAL"});
        insFin_ = std::make_unique<Insert>(
            t_, "MOV_FINANCEIRO", std::initializer_list<const char*>{"ID_FINANCEIRO", "ID_NF_COMERCIO", "ID_SITUACAO_COBRANCA"});
        // Key counters start from the current maxima of their tables.
        nextArm_ = nextKey(t_, "MOV_ARMAZENA", "ID_ARMAZENA");
        nextArmPro_ = nextKey(t_, "MOV_ARMAZENA_PRO", "ID_ARMAZENA_PRO");
        nextNf_ = nextKey(t_, "MOV_NF_COMERCIO", "ID_NF_COMERCIO");
        nextNfItem_ = nextKey(t_, "MOV_NF_COMERCIO_ITEM", "ID_NF_COMERCIO_ITEM");
        nextFin_ = nextKey(t_, "MOV_FINANCEIRO", "ID_FINANCEIRO");

        // Event counts below scale with S, the number of stocked products.
        const int S = int(stocked_.size());
        std::vector<Event> events;
        int seq = 0;
        // Each event gets a running sequence, so ties in date and kind keep push order.
        auto push = [&](QDate d, Ev k, int a = 0, std::vector<int> prods = {}) {
            Event e;
            e.date = d;
            e.kind = k;
            e.seq = seq++;
            e.a = a;
            e.products = std::move(prods);
            events.push_back(std::move(e));
        };

        // Opening stock: every product arrives from its supplier in the first month.
        for (const auto& [supplier, list] : bySupplier_) {
            std::vector<int> ps = list;
            rng_.shuffle(ps);
            for (size_t i = 0; i < ps.size();) {
                const size_t n = size_t(rng_.range(4, 12));
                push(daysAgo(150, 180), Ev::InitialEntry, supplier,
                     std::vector<int>(ps.begin() + qsizetype(i), ps.begin() + qsizetype(std::min(ps.size(), i + n))));
                i += n;
            }
        }
        // Pushes n events of one kind for random suppliers, between lo and hi days back.
        auto fromSupplier = [&](int n, int lo, int hi, Ev kind) {
            for (int i = 0; i < n; ++i) {
                const QDate d = daysAgo(lo, hi);
                push(d, kind, rng_.pick(suppliers_));
            }
        };
        // Regular purchases across the whole period, goods in transit within the last 10 days,
        // dock arrivals within the last 4, and occasional bonuses.
        fromSupplier(std::max(6, S / 10), 1, 150, Ev::Entry);
        fromSupplier(std::max(2, S / 150), 1, 10, Ev::TransitEntry);
        fromSupplier(std::max(2, S / 100), 0, 4, Ev::DockEntry);
        fromSupplier(std::max(1, S / 200), 1, 140, Ev::Bonus);
        // Sales over the last 148 days: about one per three products, at least 15.
        for (int i = 0; i < std::max(15, S / 3); ++i)
            push(daysAgo(0, 148), Ev::Sale);
        for (int i = 0; i < std::max(2, S / 60); ++i)
            push(daysAgo(1, 120), Ev::Return);
        for (int i = 0; i < std::max(1, S / 120); ++i)
            push(daysAgo(1, 140), Ev::AdjustIn);
        for (int i = 0; i < std::max(2, S / 80); ++i)
            push(daysAgo(1, 140), Ev::AdjustOut);
        for (int i = 0; i < std::max(2, S / 100); ++i)
            push(daysAgo(1, 140), Ev::Loss);
        for (int i = 0; i < std::max(1, S / 200); ++i)
            push(daysAgo(1, 140), Ev::SupplierReturn);
        // Exactly four internal consumptions of shipping material.
        for (int i = 0; i < 4; ++i)
            push(daysAgo(1, 140), Ev::Consumption);
        for (int i = 0; i < std::max(3, S / 40); ++i)
            push(daysAgo(1, 145), Ev::Restock);
        // Each consignment location gets 1 to 3 shipments.
        for (size_t i = 0; i < consign_.size(); ++i)
            for (int k = rng_.range(1, 3); k > 0; --k)
                push(daysAgo(5, 140), Ev::Consign, int(i));
        for (int i = 0; i < std::max(1, S / 300); ++i)
            push(daysAgo(1, 90), Ev::Shortage);

        // Orders: the oldest are dispatched, the newest wait for checking.
        for (size_t i = 0; i < orders_.size(); ++i) {
            Order& o = orders_[i];
            switch (o.phase) {
            // Issue windows by phase: dispatched 5–30 days back, labelled 1–5, counting 0–2,
            // waiting 0–3.
            case -6: o.issued = daysAgo(5, 30); break;
            case -5: o.issued = daysAgo(1, 5); break;
            case -4: o.issued = daysAgo(0, 2); break;
            default: o.issued = daysAgo(0, 3); break;
            }
            // Counting falls on the issue day or the next weekday, never after today.
            o.counted = std::min(today_, weekday(o.issued.addDays(rng_.range(0, 1))));
            // Keeps the counting date on or after the issue date.
            if (o.counted < o.issued)
                o.counted = o.issued;
            // Dispatch is 0 to 2 days after counting, moved off weekends, not after today and not
            // before counting.
            o.dispatched = std::max(o.counted, std::min(today_, weekday(o.counted.addDays(rng_.range(0, 2)))));
        }
        std::vector<size_t> byDate(orders_.size());
        for (size_t i = 0; i < byDate.size(); ++i)
            byDate[i] = i;
        // Orders are re-sorted by issue date, so order numbers grow with the date; ties keep their
        // creation order.
        std::stable_sort(byDate.begin(), byDate.end(), [&](size_t a, size_t b) { return orders_[a].issued < orders_[b].issued; });
        {
            std::vector<Order> sorted;
            for (size_t i : byDate)
                sorted.push_back(orders_[i]);
            orders_ = std::move(sorted);
        }
        size_t activeSep = 0;
        int n3seen = 0;
        for (size_t i = 0; i < orders_.size(); ++i) {
            Order& o = orders_[i];
            // Numbers are given after sorting, counting up from 4101.
            o.number = orderNo_++;
            o.stNf = rng_.chance(70) ? 3 : 5;
            // Waiting and counting orders take the regular separation locations in turn, and
            // locations() made exactly one per such order. The other orders get a spare when
            // picked.
            if (o.phase == -3 || o.phase == -4)
                o.sep = seps_[activeSep++ % seps_.size()];
            if (o.phase == -3) {
                ++n3seen;
                // Among waiting orders in date order, the first gets the complementary note, the
                // second, sixth, tenth and so on are divergent, and the third is held by finance.
                o.divergent = n3seen % 4 == 2;
                o.financeBlock = n3seen == 3;
                o.complementary = n3seen == 1;
            }
            // The event's a is the order's index after sorting, so order events can only be pushed
            // now. Waiting orders get no counting event.
            push(o.issued, Ev::OrderPick, int(i));
            if (o.phase != -3)
                push(o.counted, Ev::OrderCount, int(i));
        }

        // A stable sort by date, kind and sequence; every event is then applied in that order.
        std::stable_sort(events.begin(), events.end());
        for (const Event& e : events)
            apply(e);
    }

    // Maps each event kind to its method; the purchase kinds differ only in reason and arrival.
    void apply(const Event& e)
    {
        switch (e.kind) {
        case Ev::InitialEntry: entry(e.date, e.a, e.products, u("E:Compra"), Arrival::Opening); break;
        case Ev::Entry: entry(e.date, e.a, {}, u("E:Compra"), Arrival::Normal); break;
        case Ev::TransitEntry: entry(e.date, e.a, {}, u("E:Compra"), Arrival::Transit); break;
        case Ev::DockEntry: entry(e.date, e.a, {}, u("E:Compra"), Arrival::Dock); break;
        case Ev::Bonus: entry(e.date, e.a, {}, u("E:Bonificação de Fornecedor"), Arrival::Normal); break;
        case Ev::Return: customerReturn(e.date); break;
        case Ev::AdjustIn: adjustIn(e.date); break;
        case Ev::Sale: sale(e.date); break;
        case Ev::Loss: smallExit(e.date, u("S:Perda ou Avaria"), u("SAI"), company_,
                                 u("Mercadoria danificada no manuseio.")); break;
        case Ev::SupplierReturn: supplierReturn(e.date); break;
        case Ev::AdjustOut: smallExit(e.date, u("S:Ajuste de Inventário"), u("AJ"), company_,
                                      u("Diferença apurada no inventário rotativo.")); break;
        case Ev::Consumption: consumption(e.date); break;
        case Ev::Restock: restock(e.date); break;
        case Ev::Consign: consignment(e.date, consign_[size_t(e.a)]); break;
        case Ev::Shortage: shortage(e.date); break;
        case Ev::OrderPick: orderPick(orders_[size_t(e.a)]); break;
        case Ev::OrderCount: orderCount(orders_[size_t(e.a)]); break;
        }
    }

    // Where an entry's goods go: opening stock (home and reserve bins), the home bin,
    // a location for goods in transit, or a receiving dock (awaiting storage).
    enum class Arrival { Opening, Normal, Transit, Dock };

    // A purchase (or bonus) from a supplier, with the supplier's invoice.
    void entry(QDate date, int supplier, std::vector<int> prods, const QString& reasonKey, Arrival arrival)
    {
        const bool opening = arrival == Arrival::Opening, transit = arrival == Arrival::Transit;
        if (prods.empty()) {
            const auto it = bySupplier_.find(supplier);
            if (it == bySupplier_.end() || it->second.empty())
                return;
            std::vector<int> ps = it->second;
            rng_.shuffle(ps);
            // Purchases take 3 to 10 products (2 to 10 in transit). Bonuses take exactly 3, since
            // range(3, 3) is 3.
            const size_t n = size_t(rng_.range(transit ? 2 : 3, reasonKey.endsWith(u("Compra")) ? 10 : 3));
            ps.resize(std::min(ps.size(), n));
            prods = ps;
        }
        // Entries within the last six days count as recent, and half of the recent normal ones
        // stay on a dock.
        const bool recent = date >= today_.addDays(-6);
        const int dock = arrival == Arrival::Dock || (arrival == Arrival::Normal && recent && rng_.chance(50))
                             ? rng_.pick(docks_)
                             : 0;
        std::vector<Move> moves;
        for (int pid : prods) {
            const Product& p = product(pid);
            // Manufacture date 5 to 90 days before the entry; it goes into the lot number.
            const QDate made = date.addDays(-rng_.range(5, 90));
            const int m = mult(p);
            // Transit goods go to a random transit location, dock goods to the chosen dock and the
            // rest to the home bin. Transit and dock locations are not saleable, so take() never
            // offers their stock.
            const int locId = transit ? rng_.pick(transit_) : dock ? dock : p.home;
            BalKey k{pid, p.apres, locId, newLot(p, made), newQuality(p)};
            // Quantity between half the class-scaled baseline bounds: a class B Caixa (10–60,
            // multiplier 3) gets 15 to 90.
            moves.push_back({k, amount(p, p.baseLo * m / 2, p.baseHi * m / 2)});
            // Opening stock also fills the reserve bin, with an older lot.
            if (opening && p.reserve) {
                BalKey r{pid, p.apres, p.reserve, newLot(p, made.addDays(-rng_.range(1, 30))), newQuality(p)};
                moves.push_back({r, amount(p, p.baseLo * m / 2, p.baseHi * m / 2)});
            }
            // A quarter of graded products open with a small quality_[1] balance of the same lot
            // at home, sized at a quarter of the baseline bounds.
            if (opening && p.graded && rng_.chance(25)) {
                BalKey b{pid, p.apres, p.home, k.lot, quality_[1]};
                moves.push_back({b, amount(p, p.baseLo / 4, p.baseHi / 4)});
            }
        }
        Person& s = person(supplier);
        // The supplier's invoice number grows by 3 to 400 with each purchase.
        const int invoice = s.invoiceNo += rng_.range(3, 400);
        const bool bonus = reasonKey.contains(u("Bonifica"));
        const int number = nextNumber(u("ENT"));
        // For goods in transit, the reference date is the expected arrival, 2 to 15 days ahead.
        const QDate expected = transit ? today_.addDays(rng_.range(2, 15)) : date;
        const QString note = transit ? u("Mercadoria faturada pelo fornecedor, aguardando chegada.")
                           : dock    ? u("Descarregado na doca, aguardando armazenagem.")
                                     : QString();
        const int hdr = header(u("ENT"), number, reason_.at(reasonKey), date, supplier,
                               u("NF ") + pad(invoice, 6), expected, 0, note);
        for (const Move& mv : moves)
            line(hdr, mv.key, mv.qty, 1);
        // Only bonuses and 3% of later purchases skip the invoice; opening purchases always get
        // one.
        if (bonus || (!opening && rng_.chance(3)))
            return; // no invoice of purchase: the accounting stock will differ
        NfHeader h;
        h.series = u("1");
        h.number = invoice;
        // The supplier's invoice is dated 1 to 4 days before arrival and valued at our cost.
        h.issued = date.addDays(-rng_.range(1, 4));
        h.moved = date;
        h.stockType = 1;
        h.nature = natCompra_;
        h.party = supplier;
        h.carrier = rng_.chance(60) ? rng_.pick(carriers_) : 0;
        h.ourRef = u("ENT ") + QString::number(number);
        commercial(h, sumByProduct(moves), true);
    }

    void customerReturn(QDate date)
    {
        const int pid = rng_.pick(stocked_);
        const Product& p = product(pid);
        auto it = saleable_.find(pid);
        // The return goes to the product's first saleable key or, if there is none, to a new
        // balance at home with a lot dated 60 days back.
        BalKey k = it != saleable_.end() && !it->second.empty() ? it->second.front()
                                                                : BalKey{pid, p.apres, p.home, newLot(p, date.addDays(-60)), newQuality(p)};
        const int customer = randomCustomer();
        const Decimal q = amount(p, 1, 4);
        const int number = nextNumber(u("DEV"));
        // Uses one of our invoice numbers; the return NF is valued at the sale price and adds to
        // the accounting stock.
        const int invoice = ourInvoice_++;
        const int hdr = header(u("DEV"), number, reason_.at(u("E:Devolução de Cliente")), date, customer,
                               u("NF ") + pad(invoice, 6), date, 0, u("Devolução por pedido em duplicidade."));
        line(hdr, k, q, 1);
        NfHeader h;
        h.series = u("1");
        h.number = invoice;
        h.issued = date;
        h.moved = date;
        h.stockType = 1;
        h.nature = natDevVenda_;
        h.party = customer;
        h.ourRef = u("DEV ") + QString::number(number);
        commercial(h, {{pid, q}}, false);
    }

    void adjustIn(QDate date)
    {
        const int pid = rng_.pick(stocked_);
        const Product& p = product(pid);
        auto it = saleable_.find(pid);
        // The surplus goes to the most recently created saleable key. There is no invoice, so only
        // the physical stock grows.
        const BalKey k = it != saleable_.end() && !it->second.empty() ? it->second.back()
                                                                      : BalKey{pid, p.apres, p.home, newLot(p, date), newQuality(p)};
        const int hdr = header(u("AJ"), nextNumber(u("AJ")), reason_.at(u("E:Ajuste de Inventário")), date, company_,
                               Value(), date, 0, u("Sobra apurada no inventário rotativo."));
        line(hdr, k, amount(p, 1, 5), 1);
    }

    // A sale: our invoice, the customer's representative, remitted unless very recent.
    void sale(QDate date)
    {
        const int customer = randomCustomer();
        std::vector<Move> moves;
        // A sale aims at 1 to 8 distinct products, with up to three tries per product.
        const int n = rng_.range(1, 8);
        std::set<int> chosen;
        for (int tries = 0; tries < n * 3 && int(chosen.size()) < n; ++tries) {
            const int pid = rng_.pick(stocked_);
            // Skips products already taken in this sale, whose stock take has already offered, and
            // products outside the groups.
            if (chosen.count(pid) || product(pid).group < 0)
                continue;
            const Product& p = product(pid);
            const int m = mult(p);
            // Asks for between a twentieth and a tenth of the class-scaled baseline, in whole
            // units unless the presentation is fractional.
            const std::vector<Move> got = take(pid, amount(p, p.baseLo * m / 20, p.baseHi * m / 10), !p.decimal);
            if (got.empty())
                continue;
            chosen.insert(pid);
            moves.insert(moves.end(), got.begin(), got.end());
        }
        // With no stock for any product, nothing is written and no numbers are used.
        if (moves.empty())
            return;
        // The invoice number is used up even when the 3% case below writes no invoice.
        const int invoice = ourInvoice_++;
        const int number = nextNumber(u("SAI"));
        // Sales more than two days old are always remitted, newer ones 40% of the time. Remittance
        // is on the same day or the next, but never after today.
        const bool remitted = date < today_.addDays(-2) || rng_.chance(40);
        const QDate remDate = remitted ? std::min(today_, date.addDays(rng_.range(0, 1))) : QDate();
        static const char* const notes[] = {"Entregar no período da manhã.", "Cliente retira no balcão.",
                                            "Conferir volumes na entrega.", "Descarregar no portão 2."};
        const QString note = rng_.chance(20) ? u(rng_.pick(notes)) : QString();
        const int hdr = header(u("SAI"), number, reason_.at(u("S:Venda")), date, customer, u("NF ") + pad(invoice, 6),
                               remDate, person(customer).rep, note);
        for (const Move& mv : moves)
            line(hdr, mv.key, mv.qty, -1);
        // Kept for the packaging step, with the moves exactly as taken.
        sales_.push_back({number, customer, remDate.isValid() ? remDate : date, remDate.isValid(), moves});
        if (rng_.chance(3))
            return;
        NfHeader h;
        h.series = u("1");
        h.number = invoice;
        h.issued = date;
        h.moved = date;
        h.stockType = 2;
        // Nature by the customer's state: inside SP or outside it.
        h.nature = cities_[size_t(person(customer).city)].uf == u("SP") ? natVenda_ : natVendaFora_;
        h.party = customer;
        h.address = person(customer).delivery;
        h.carrier = rng_.chance(70) ? rng_.pick(carriers_) : 0;
        h.printedNo = pad(invoice, 6);
        h.ourRef = u("SAI ") + QString::number(number);
        commercial(h, sumByProduct(moves), false);
    }

    void smallExit(QDate date, const QString& reasonKey, const QString& series, int party, const QString& note)
    {
        const int pid = rng_.pick(stocked_);
        const Product& p = product(pid);
        // One product, 1 to 3 units, booked against the company with no invoice.
        const std::vector<Move> got = take(pid, amount(p, 1, 3), !p.decimal);
        if (got.empty())
            return;
        const int hdr = header(series, nextNumber(series), reason_.at(reasonKey), date, party, Value(), date, 0, note);
        for (const Move& mv : got)
            line(hdr, mv.key, mv.qty, -1);
    }

    void supplierReturn(QDate date)
    {
        const int supplier = rng_.pick(suppliers_);
        const auto it = bySupplier_.find(supplier);
        // A supplier with no stocked products returns nothing.
        if (it == bySupplier_.end() || it->second.empty())
            return;
        const int pid = rng_.pick(it->second);
        const Product& p = product(pid);
        const std::vector<Move> got = take(pid, amount(p, 1, 6), !p.decimal);
        if (got.empty())
            return;
        const int invoice = ourInvoice_++;
        const int number = nextNumber(u("SAI"));
        const int hdr = header(u("SAI"), number, reason_.at(u("S:Devolução a Fornecedor")), date, supplier,
                               u("NF ") + pad(invoice, 6), date, 0, u("Devolução por defeito de fabricação."));
        for (const Move& mv : got)
            line(hdr, mv.key, mv.qty, -1);
        NfHeader h;
        h.series = u("1");
        h.number = invoice;
        h.issued = date;
        h.moved = date;
        h.stockType = 2;
        h.nature = natDevCompra_;
        h.party = supplier;
        h.printedNo = pad(invoice, 6);
        h.ourRef = u("SAI ") + QString::number(number);
        // The return NF is valued at cost and reduces the accounting stock.
        commercial(h, sumByProduct(got), true);
    }

    void consumption(QDate date)
    {
        const int pid = rng_.pick(consumables_);
        // Consumables are used only in whole units, 1 to 6.
        const std::vector<Move> got = take(pid, qty(std::int64_t(rng_.range(1, 6)) * 1000), true);
        if (got.empty())
            return;
        const int hdr = header(u("SAI"), nextNumber(u("SAI")), reason_.at(u("S:Consumo Interno")), date, company_,
                               Value(), date, 0, u("Consumo da expedição."));
        for (const Move& mv : got)
            line(hdr, mv.key, mv.qty, -1);
    }

    // A transfer: an exit half and an entry half under one TR number.
    void transfer(QDate date, const std::vector<Move>& from, const std::vector<BalKey>& to, int destPerson, int origPerson,
                  const QString& note)
    {
        // An empty transfer writes nothing and uses no number.
        if (from.empty())
            return;
        const int number = nextNumber(u("TR"));
        // The exit half names the destination's person and the entry half the origin's; both share
        // the date and the note.
        const int out = header(u("TR"), number, reason_.at(u("S:Transferência")), date, destPerson, Value(), date, 0, note);
        for (const Move& mv : from)
            line(out, mv.key, mv.qty, -1);
        const int in = header(u("TR"), number, reason_.at(u("E:Transferência")), date, origPerson, Value(), date, 0, note);
        // to[i] receives exactly from[i]'s quantity, so to must hold at least as many keys as
        // from, paired by position.
        for (size_t i = 0; i < from.size(); ++i)
            line(in, to[i], from[i].qty, 1);
    }

    void restock(QDate date)
    {
        std::vector<int> withReserve;
        for (int pid : stocked_)
            if (product(pid).reserve)
                withReserve.push_back(pid);
        // Only class A products have reserves; without any, there is nothing to restock.
        if (withReserve.empty())
            return;
        const int pid = rng_.pick(withReserve);
        const Product& p = product(pid);
        std::vector<Move> from;
        // Finds the first key at the reserve bin for this product that has at least one whole
        // unit.
        for (const BalKey& k : atLoc_[p.reserve]) {
            const Decimal have = qty(balance(k).truncated() * 1000);
            if (k.product == pid && have > qty(0)) {
                // Moves half of the whole units, at least one: 7 moves 3 and 1 moves 1.
                const Decimal q = qty(std::max<std::int64_t>(1, have.truncated() / 2) * 1000);
                from.push_back({k, q});
                break;
            }
        }
        if (from.empty())
            return;
        // The destination keeps the lot and quality and changes only the location, to the home
        // bin.
        BalKey dest = from[0].key;
        dest.loc = p.home;
        transfer(date, from, {dest}, company_, company_, u("Reposição do picking a partir do pulmão."));
    }

    void consignment(QDate date, int locId)
    {
        const Loc& l = loc(locId);
        std::vector<Move> from;
        std::vector<BalKey> to;
        std::set<int> chosen;
        // Up to 12 tries, stopping once four moves are collected. One product spread over several
        // keys can carry the count past four.
        for (int tries = 0; tries < 12 && from.size() < 4; ++tries) {
            const int pid = rng_.pick(stocked_);
            const Product& p = product(pid);
            if (chosen.count(pid) || p.group < 0)
                continue;
            // Whole units only. The consignment location is not saleable, so these goods leave the
            // sale pool.
            const std::vector<Move> got = take(pid, qty(std::int64_t(rng_.range(2, 12)) * 1000), true);
            if (got.empty())
                continue;
            chosen.insert(pid);
            for (const Move& mv : got) {
                from.push_back(mv);
                BalKey d = mv.key;
                d.loc = locId;
                to.push_back(d);
            }
        }
        // The exit names the holder as party and the entry names the company.
        transfer(date, from, to, l.responsible, company_, u("Remessa em consignação para ") + person(l.responsible).search);
    }

    void shortage(QDate date)
    {
        const int pid = rng_.pick(stocked_);
        const std::vector<Move> got = take(pid, qty(std::int64_t(rng_.range(1, 3)) * 1000), true);
        if (got.empty())
            return;
        std::vector<BalKey> to;
        for (const Move& mv : got) {
            BalKey d = mv.key;
            // Same lot and quality, moved to the shortage location.
            d.loc = faltas_;
            to.push_back(d);
        }
        transfer(date, got, to, company_, company_, u("Mercadoria não localizada no endereço durante o inventário."));
    }

    // ----- orders ----------------------------------------------------------------

    int freeSpareSep()
    {
        // Returns the first spare that holds no uncounted order; if every spare is occupied, the
        // first spare is shared.
        for (int s : spareSeps_)
            if (!occupiedSeps_.count(s))
                return s;
        return spareSeps_.front();
    }

    void orderPick(Order& o)
    {
        if (!o.sep)
            o.sep = freeSpareSep();
        // Stays marked until orderCount counts the order out, which never happens for waiting or
        // counting orders.
        occupiedSeps_.insert(o.sep);
        Person& c = person(o.customer = randomCustomer());
        o.address = c.delivery;

        std::vector<Move> from;
        std::vector<BalKey> to;
        std::set<int> chosen;
        const int n = rng_.range(1, 6);
        // 1 to 6 distinct products, within 40 tries.
        for (int tries = 0; tries < 40 && int(chosen.size()) < n; ++tries) {
            const int pid = rng_.pick(stocked_);
            const Product& p = product(pid);
            if (chosen.count(pid) || p.group < 0)
                continue;
            const int m = mult(p);
            // Whole units between a fortieth and a twentieth of the class-scaled baseline, with
            // floors of 1 and 2.
            const Decimal want = qty(std::int64_t(rng_.range(std::max(1, p.baseLo * m / 40), std::max(2, p.baseHi * m / 20))) * 1000);
            const std::vector<Move> got = take(pid, want, true);
            if (got.empty())
                continue;
            chosen.insert(pid);
            Decimal total = qty(0);
            for (const Move& mv : got) {
                total += mv.qty;
                from.push_back(mv);
                BalKey d = mv.key;
                d.loc = o.sep;
                to.push_back(d);
            }
            // The order item is what was actually taken, which can be less than wanted.
            o.items.emplace_back(pid, total);
        }
        // An order that took no stock keeps id 0, and the counting, shipping and task steps skip
        // it.
        if (o.items.empty())
            return; // nothing to sell: no order
        // A divergent order: one unit of the first item was not gathered, or a
        // product that is not in the order was left in the location.
        if (o.divergent) {
            // If the first move has two or more units, one unit stays on the shelf; otherwise one
            // unit of a product outside the order is added. o.items is left unchanged either way,
            // so the NF and the location disagree.
            if (from[0].qty >= qty(2000))
                from[0].qty -= qty(1000);
            else
                for (int tries = 0; tries < 20; ++tries) {
                    const int pid = rng_.pick(stocked_);
                    if (chosen.count(pid) || product(pid).group < 0)
                        continue;
                    const std::vector<Move> got = take(pid, qty(1000), true);
                    if (got.empty())
                        continue;
                    from.push_back(got[0]);
                    BalKey d = got[0].key;
                    d.loc = o.sep;
                    to.push_back(d);
                    break;
                }
        }
        // Separation is a transfer, on the issue date, from the shelves to the order's location.
        transfer(o.issued, from, to, company_, company_,
                 u("Separação do pedido PV ") + QString::number(o.number) + u(" - ") + c.search);

        // The modality also fixes the carrier.
        const Modality& mod = modalities_[size_t(rng_.range(0, int(modalities_.size()) - 1))];
        o.modality = mod.id;
        o.carrier = mod.carrier;
        // Labelled and dispatched orders are billed: they get a movement date, stock type 2 and a
        // printed number.
        const bool shipped = o.phase == -5 || o.phase == -6;
        NfHeader h;
        h.series = u("PV");
        h.number = o.number;
        h.issued = o.issued;
        h.moved = shipped ? o.counted : QDate();
        h.stNf = o.stNf;
        // Orders not yet shipped use stock type 4, which commercial() keeps out of the accounting
        // stock.
        h.stockType = shipped ? 2 : 4;
        h.nature = cities_[size_t(c.city)].uf == u("SP") ? natVenda_ : natVendaFora_;
        h.phase = o.phase;
        h.sep = o.sep;
        if (o.complementary)
            h.complementary = u("Volumes grandes na ") + loc(docks_.front()).sg;
        h.party = o.customer;
        h.address = o.address;
        h.carrier = o.carrier;
        h.customerRef = u("PC-") + pad(rng_.range(1000, 99999), 5);
        h.ourRef = u("EX ") + QString::number(o.number);
        if (shipped) {
            // The printed number takes the next of our invoice numbers.
            h.printedNo = pad(ourInvoice_++, 6);
            h.volumes = rng_.range(1, 4);
            // Labels: an earlier labelling replaced now and then.
            Modality& mm = modalities_[size_t(std::find_if(modalities_.begin(), modalities_.end(),
                                                           [&](const Modality& x) { return x.id == o.modality; }) -
                                              modalities_.begin())];
            // 10% of shipped orders first get 1 to 3 labels that are then cancelled; both sets use
            // numbers from the same modality counter.
            if (rng_.chance(10)) {
                const int old = rng_.range(1, 3);
                for (int v = 1; v <= old; ++v)
                    volumes_.push_back({0, trackingCode(mm.prefix, mm.next++, mm.suffix), v, old, mm.id, false,
                                        h.printedNo, o.counted, true, 0});
            }
            // ST_AR is drawn once per labelling and applies to all of its volumes.
            const bool ar = rng_.chance(20);
            for (int v = 1; v <= h.volumes; ++v)
                volumes_.push_back({0, trackingCode(mm.prefix, mm.next++, mm.suffix), v, h.volumes, mm.id, ar,
                                    h.printedNo, o.counted, false, 0});
        }
        // Volumes were queued with order 0. Once the NF exists, every volume still at 0 (only this
        // order's) gets its id.
        o.id = commercial(h, o.items, false);
        for (Volume& v : volumes_)
            if (v.order == 0)
                v.order = o.id;

        // Payments: released, except the order held by finance.
        const int parts = rng_.range(0, 3);
        for (int i = 0; i < parts; ++i)
            (*insFin_)({nextFin_++, o.id, rng_.pick(sitReleased_)});
        if (o.financeBlock)
            (*insFin_)({nextFin_++, o.id, sitBlocked_});
        ++sum_.orders;
    }

    void orderCount(Order& o)
    {
        // Orders that picked nothing are never counted.
        if (o.items.empty())
            return;
        // Checking starts between 8:00 and 11:59 on the counting day.
        const int hour = rng_.range(8, 11);
        const QDateTime checked(o.counted, QTime(hour, rng_.range(0, 59)));
        const int conferente = rng_.chance(50) ? userConf1_ : userConf2_;
        // Every counted order logs -3 to -4; orders still being counted stop here.
        logs_.push_back({checked, conferente, o.id, -3, -4});
        if (o.phase == -4)
            return;
        // The counting exit: one line per balance row of the separation location.
        const int hdr = header(u("EX"), o.number, reason_.at(u("S:Transferência")), o.counted, o.customer, Value(),
                               Value(), 0, {}, o.id, 3);
        // The EX header reuses the order number and links the order's NF with kind 3. The exit
        // then takes every positive balance in the separation location, including a divergent
        // extra product.
        for (const BalKey& k : atLoc_[o.sep]) {
            const Decimal q = balance(k);
            if (q > qty(0))
                line(hdr, k, q, -1);
        }
        // Frees the location for later spare assignments.
        occupiedSeps_.erase(o.sep);
        // -4 to -5 is logged 10 to 90 minutes after checking starts, so by 13:29 at the latest,
        // before any batch time, which is never earlier than 14:00.
        logs_.push_back({checked.addSecs(rng_.range(600, 5400)), conferente, o.id, -4, -5});
    }

    // Shipment batches for the dispatched orders (one per day and carrier), an open
    // batch of today with the volumes of one labelled order, and the phase log.
    void shipping()
    {
        Insert batch(t_, "MOV_EXPEDICAO", {"ID_EXPEDICAO", "DH_EXPEDICAO", "NM_RESPONSAVEL_COLETA", "NO_CPF"});
        nextBatch_ = nextKey(t_, "MOV_EXPEDICAO", "ID_EXPEDICAO");
        // One batch per dispatch date and carrier. The map orders the pairs by date, then by
        // carrier id.
        std::map<std::pair<QDate, int>, int> batches;
        std::map<int, const Order*> byId;
        for (const Order& o : orders_)
            if (o.id)
                byId[o.id] = &o;
        // The collector is an existing driver 60% of the time; otherwise a new individual with a
        // fresh CPF.
        auto collector = [&]() {
            if (!drivers_.empty() && rng_.chance(60)) {
                const Person& d = person(rng_.pick(drivers_));
                return std::make_pair(fit(d.name, 40), d.doc);
            }
            const QString name = fit(individualName(), 40);
            return std::make_pair(name, newDoc(false));
        };
        for (const Order& o : orders_)
            if (o.phase == -6 && o.id)
                batches[std::make_pair(o.dispatched, o.carrier)] = 0;
        // Batch times fall between 14:00 and 17:59 on the dispatch day.
        for (auto& [key, batchId] : batches) { // in date order
            const auto [name, cpf] = collector();
            const int hour = rng_.range(14, 17);
            const QDateTime at(key.first, QTime(hour, rng_.range(0, 59)));
            batch({nextBatch_, at, name, cpf});
            batchId = nextBatch_++;
            // Keeps each batch's time for the -5 to -6 log.
            logsForBatch_[batchId] = at;
        }
        // Only the first labelled order, in issue order, gets an open batch dated today at 16:45;
        // the volumes of other labelled orders get none.
        int openBatch = 0;
        for (const Order& o : orders_)
            if (o.phase == -5 && o.id) {
                const auto [name, cpf] = collector();
                openBatch = nextBatch_++;
                batch({openBatch, QDateTime(today_, QTime(16, 45)), name, cpf});
                openOrder_ = o.id;
                break;
            }

        Insert vol(t_, "MOV_NF_EXPEDICAO", {"ID_NF_EXPEDICAO", "ID_NF_COMERCIO", "CD_RASTREAMENTO", "NO_VOLUME",
                                            "ID_MODALIDADE_TRANSPORTE", "ST_AR", "QT_VOLUME", "DS_NUMERO_NF",
                                            "DT_IMPRESSAO", "ST_CANCELADA", "ID_EXPEDICAO"});
        nextVolume_ = nextKey(t_, "MOV_NF_EXPEDICAO", "ID_NF_EXPEDICAO");
        // Every volume's order id is in byId, because orderPick sets it as soon as the NF exists.
        for (Volume& v : volumes_) {
            const Order& o = *byId.at(v.order);
            // Cancelled labels never join a batch.
            if (!v.cancelled) {
                if (o.phase == -6)
                    v.batch = batches.at({o.dispatched, o.carrier});
                else if (o.id == openOrder_)
                    v.batch = openBatch;
            }
            vol({nextVolume_++, v.order, v.code, v.no, v.modality, v.ar ? u("S") : u("N"), v.count, v.nf, v.printed,
                 v.cancelled ? u("S") : u("N"), v.batch ? Value(v.batch) : Value()});
        }
        Query upd(t_, QStringLiteral("update TAB_MODALIDADE_TRANSPORTE set NO_PROXIMO_NUMERO = :N,"
                                     " NO_MAXIMO = :M where ID_MODALIDADE_TRANSPORTE = :ID"));
        // Counters move past the numbers already used. The last modality's maximum is set 30 above
        // its next number; the others stay at least 5000 above theirs.
        for (const Modality& m : modalities_) {
            upd.setParam("N", m.next);
            // The last modality is nearly used up: 30 numbers left.
            upd.setParam("M", &m == &modalities_.back() ? m.next + 30 : std::max(m.max, m.next + 5000));
            upd.setParam("ID", m.id);
            upd.execute();
        }

        // Dispatched orders log -5 to -6 at their batch time, under the shipping user.
        for (const Order& o : orders_)
            if (o.phase == -6 && o.id)
                logs_.push_back({logsForBatch_.at(batches.at({o.dispatched, o.carrier})), userExped_, o.id, -5, -6});
        // A stable sort by time, so the rows are inserted in chronological order.
        std::stable_sort(logs_.begin(), logs_.end(), [](const OrderLog& a, const OrderLog& b) { return a.at < b.at; });
        Insert log(t_, "MOV_LOG_CONTROLE", {"ID_LOG_EVENTO", "DH_LOG_EVENTO", "ID_LOG_USUARIO", "ID_LOG_REGISTRO",
                                            "DS_LOG_OBSERVACAO", "ID_NOVO_CONTEUDO"});
        // Each log row carries the fixed event id 13, the user, the order's NF id, text built from
        // the seed phase names (cut to 255 characters) and the new phase.
        for (const OrderLog& l : logs_)
            log({13, l.at, l.user, l.order,
                 fit(u("Mudança de Fase de: ") + phaseText(l.from) + u(" para : ") + phaseText(l.to), 255), l.to});
    }
    // Batch id to batch time, filled in shipping().
    std::map<int, QDateTime> logsForBatch_;
    // NF id of the order whose volumes join today's open batch.
    int openOrder_ = 0;

    void accountingStock()
    {
        Insert ins(t_, "CAD_PRODUTO_ESTOQUE", {"ID_PRODUTO", "QT_ESTOQUE_ATUAL"});
        for (int pid : stocked_) {
            const auto it = accounting_.find(pid);
            // One row per stocked product, holding its invoice total, or 0 if no invoice touched
            // it. It differs from the physical stock wherever an invoice was skipped or a movement
            // had none.
            ins({pid, it == accounting_.end() ? qty(0) : it->second});
        }
    }

    // Returnable packaging sent with some sales; most came back, a few are overdue.
    void packaging()
    {
        // Needs both packaging articles and sales; only remitted sales are used.
        if (packagingArticles_.empty() || sales_.empty())
            return;
        Insert emb(t_, "MOV_EMBALAGEM", {"ID_EMBALAGEM", "DT_REMESSA", "ID_VENDEDOR", "ID_TP_EMBALAGEM", "NO_EMBALAGEM",
                                         "OP_RETORNO", "DT_RETORNO", "DT_PREVISTA_RETORNO", "ID_TP_PRODUTO", "NO_LACRE",
                                         "TX_OBSERVACAO"});
        Insert pro(t_, "MOV_EMBALAGEM_PRODUTO", {"ID_EMBALAGEM_PRODUTO", "ID_EMBALAGEM", "CD_SUBDIVISAO", "ID_PRODUTO",
                                                 "ID_APRES_PRODUTO", "QT_PRODUTO", "DS_SERIE", "NO_PEDIDO", "NO_LOTE"});
        nextEmb_ = nextKey(t_, "MOV_EMBALAGEM", "ID_EMBALAGEM");
        nextEmbPro_ = nextKey(t_, "MOV_EMBALAGEM_PRODUTO", "ID_EMBALAGEM_PRODUTO");
        std::vector<SaleDoc> remitted;
        for (const SaleDoc& s : sales_)
            if (s.remitted)
                remitted.push_back(s);
        if (remitted.empty())
            return;
        // n is the remitted count divided by 15, clamped to 3–60 and never above the count: 45
        // remitted sales give 3.
        const int n = std::min(int(remitted.size()), std::clamp(int(remitted.size()) / 15, 3, 60));
        static const char* const unitPrefix[] = {"CX", "PAL", "ENG", "CNT"};
        std::map<int, int> unitNo; // per article: next packaging number
        for (int i = 0; i < n; ++i) {
            // Evenly spaced sales: with 45 sales and n = 3, indices 0, 15 and 30.
            const SaleDoc& s = remitted[size_t(int(remitted.size()) * i / n)];
            // Articles are used in turn, and the label prefix follows the article index.
            const size_t articleIndex = size_t(i) % packagingArticles_.size();
            const int article = packagingArticles_[articleIndex];
            // 90% of units must come back, due 10 to 30 days after the sale.
            const bool returns = !rng_.chance(10);
            const QDate due = s.date.addDays(rng_.range(10, 30));
            // A unit is back only if it must return, its due date is more than three days past and
            // an 80% draw succeeds. Its return date is up to five days before the due date, never
            // after today.
            const bool back = returns && due < today_.addDays(-3) && rng_.chance(80);
            const int no = ++unitNo[article];
            // ID_VENDEDOR takes the sale's customer. A unit that is not back gets the label note.
            emb({nextEmb_, s.date, s.customer, article, u(unitPrefix[articleIndex % 4]) + u("-") + pad(no, 4),
                 returns ? u("S") : u("N"), back ? Value(std::min(today_, due.addDays(-rng_.range(0, 5)))) : Value(),
                 returns ? Value(due) : Value(), typeRevenda_, u("LACRE ") + pad(rng_.range(1, 999999), 6),
                 back ? Value() : Value(u("Embalagem identificada com etiqueta da expedição."))});
            int comp = 0;
            for (const Move& mv : s.moves) {
                // At most four products are listed per unit, numbered 01 to 04.
                if (comp >= 4)
                    break;
                // Each line refers to the sale by series SAI and its number, with the lot cut to
                // 20 characters.
                pro({nextEmbPro_++, nextEmb_, pad(++comp, 2), mv.key.product, mv.key.apres, mv.qty, u("SAI"), s.number,
                     mv.key.lot.isEmpty() ? Value() : Value(fit(mv.key.lot, 20))});
            }
            ++nextEmb_;
        }
    }

    // A few internal messages and tasks, so those screens are not empty.
    void collaboration()
    {
        Insert msg(t_, "SIS_COMUNICACAO", {"ID_COMUNICACAO", "DT_COMUNICACAO", "HO_COMUNICACAO", "ID_REMETENTE",
                                           "ID_DESTINATARIO", "DS_ASSUNTO", "DS_COMUNICACAO", "DT_RECEB", "HO_RECEB"});
        int id = nextKey(t_, "SIS_COMUNICACAO", "ID_COMUNICACAO");
        struct M { int from, to, days; const char* subject; const char* text; bool read; };
        // Five messages dated days back from today; the sending hour is 9 plus days modulo 8.
        const M msgs[] = {
            {userSupervisor_, userConf1_, 6, "Inventário rotativo da Rua A01",
             "Favor contar os endereços da Rua A01 até sexta-feira e lançar as diferenças como ajuste.", true},
            {userSupervisor_, userConf2_, 4, "Pedidos aguardando conferência",
             "Temos pedidos parados na separação. Priorizar os que têm entrega agendada.", true},
            {userExped_, userSupervisor_, 2, "Coleta da transportadora",
             "A coleta de hoje foi remarcada para as 16h.", false},
            {userEstoque_, userSupervisor_, 1, "Docas cheias",
             "As docas de recebimento estão ocupadas; precisamos armazenar as entradas de ontem.", false},
            {userComercial_, userExped_, 0, "Pedido com urgência",
             "O cliente pediu prioridade no despacho do último pedido. Obrigado!", false},
        };
        for (const M& m : msgs) {
            const QDate d = today_.addDays(-m.days);
            // Read messages get a receipt on the same day at 14:40; unread ones get none.
            msg({id++, d, QTime(9 + m.days % 8, 15), m.from, m.to, u(m.subject), u(m.text),
                 m.read ? Value(d) : Value(), m.read ? Value(QTime(14, 40)) : Value()});
        }

        Insert task(t_, "TAB_TAREFA", {"ID_TAREFA", "ID_USUARIO_CRIACAO", "DH_CRIACAO", "DS_TAREFA", "TX_DETALHE",
                                       "ID_PESSOA", "ID_NF_COMERCIO", "ST_COMERCIAL", "ST_OPERACIONAL",
                                       "ST_ADMINISTRATIVO", "ST_FINANCEIRO", "ST_COMPRAS", "ID_USUARIO_AVISO", "DT_AVISO",
                                       "DH_INICIO", "ID_USUARIO_INICIO", "DH_CONCLUSAO", "ID_USUARIO_CONCLUSAO"});
        id = nextKey(t_, "TAB_TAREFA", "ID_TAREFA");
        // The last waiting order in issue order, if any, is linked to the priority task.
        const Order* waiting = nullptr;
        for (const Order& o : orders_)
            if (o.phase == -3 && o.id)
                waiting = &o;
        // Task times are set relative to three days ago at 10:05.
        const QDateTime created(today_.addDays(-3), QTime(10, 5));
        // Open task for the operational and administrative departments, with a notice five days
        // ahead.
        task({id++, userSupervisor_, created, u("Inventário geral do mês"), u("Programar a contagem geral com a equipe."),
              Value(), Value(), "N", "S", "S", "N", "N", Value(), today_.addDays(5), Value(), Value(), Value(), Value()});
        // Task tied to the waiting order's customer and NF, notifying the first checker today.
        task({id++, userComercial_, created.addDays(1), u("Conferir pedido com prioridade"),
              u("Cliente aguarda a entrega ainda esta semana."), waiting ? Value(waiting->customer) : Value(),
              waiting ? Value(waiting->id) : Value(), "S", "S", "N", "N", "N", Value(userConf1_), today_, Value(), Value(),
              Value(), Value()});
        // Task created thirteen days back, then started and concluded by the stock user.
        task({id++, userEstoque_, created.addDays(-10), u("Reorganizar a Rua B"), u("Liberar espaço para a nova linha."),
              Value(), Value(), "N", "S", "N", "N", "N", Value(userEstoque_), today_.addDays(-8),
              created.addDays(-9), userEstoque_, created.addDays(-7), userEstoque_});
        // Purchasing task tied to the first supplier, started by the commercial user and not yet
        // concluded.
        task({id++, userSupervisor_, created.addDays(-2), u("Cotação de paletes"), u("Solicitar três orçamentos."),
              Value(suppliers_.front()), Value(), "N", "N", "N", "N", "S", Value(), today_.addDays(2),
              created.addDays(-1), userComercial_, Value(), Value()});
    }
};

} // namespace

// Screen definitions in registration order: name, caption, whether it is a register screen, and
// its buttons with class names and captions. permissions() writes them with descending negative
// ids.
const std::vector<Screen>& screens()
{
    // Built once and returned by reference. The list order fixes the ids that each screen and
    // component receives.
    static const std::vector<Screen> list = {
        {u("frmMotivoMovimento"), u("Motivos de Movimento"), true, {}},
        {u("frmTipoEstoque"), u("Tipos de Estoque"), true, {}},
        {u("frmLocalArmazenagem"), u("Locais de Armazenagem"), true,
         {{u("btnDuplicar"), u("QPushButton"), u("Duplicar")}, {u("btnImprimirEtiqueta"), u("QPushButton"), u("Imprimir Etiqueta")}}},
        {u("frmApresentacaoProduto"), u("Apresentações do Produto"), true, {}},
        {u("frmPadraoQualidade"), u("Padrões de Qualidade"), true, {}},
        {u("frmConfiguracoesGerais"), u("Configurações da Armazenagem"), true, {}},
        {u("frmParImprimirEtiquetaVolume"), u("Imprimir Etiqueta do Volume"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")},
          {u("btnVisualizar"), u("QPushButton"), u("Visualizar")}}},
        {u("frmLancamentoEntrada"), u("Lançamento das Entradas"), true,
         {{u("btnPesquisarFornecedor"), u("QToolButton"), u("Pesquisar Fornecedor")},
          {u("btnIncluirProduto"), u("QToolButton"), u("Incluir")},
          {u("btnAlterarProduto"), u("QToolButton"), u("Alterar")},
          {u("btnExcluirProduto"), u("QToolButton"), u("Excluir")},
          {u("btnCapturarProdutos"), u("QPushButton"), u("Capturar Produtos da Planilha")}}},
        {u("frmProdutoEntrada"), u("Produtos da Entrada"), true, {}},
        {u("frmLancamentoSaida"), u("Lançamento das Saídas"), true,
         {{u("btnPesquisarCliente"), u("QToolButton"), u("Pesquisar Cliente")},
          {u("btnIncluirProduto"), u("QToolButton"), u("Incluir")},
          {u("btnAlterarProduto"), u("QToolButton"), u("Alterar")},
          {u("btnExcluirProduto"), u("QToolButton"), u("Excluir")},
          {u("btnCapturarProdutos"), u("QPushButton"), u("Capturar Produtos da Planilha")},
          {u("btnPesquisarRepresentante"), u("QToolButton"), u("Pesquisar Representante")},
          {u("btnPesquisar"), u("QPushButton"), u("Pesquisar")},
          {u("btnCancelarRemessa"), u("QPushButton"), u("Cancelar Remessa")},
          {u("btnImprimir"), u("QPushButton"), u("Imprimir")}}},
        {u("frmProdutoSaida"), u("Produtos da Saída"), true, {}},
        {u("frmCapturaProdutoExcel"), u("Capturar Produtos da Planilha"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Capturar Produtos")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmTransferenciaEstoque"), u("Transferência de Estoque"), false,
         {{u("btnConsultarEstoque"), u("QToolButton"), u("Consultar o estoque do produto")},
          {u("btnIncluirProduto"), u("QPushButton"), u("Incluir o Produto na Transferência")},
          {u("btnExcluirProduto"), u("QPushButton"), u("Excluir o Produto da Transferência")},
          {u("btnConfirmar"), u("QPushButton"), u("Gerar Transferência")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelHistoricoMovimento"), u("Relatório de Histórico do Movimento"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelMovimentoEstoque"), u("Relatório de Movimentos do Estoque"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelPedidosNaoRemetidos"), u("Relatório de Pedidos não Remetidos"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelProdutosNaoRemetidos"), u("Relatório de Produtos não Remetidos"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelImportacao"), u("Relatório de Importação"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelEstoqueProduto"), u("Relatório de Estoque Físico do Produto e Tipo de Estoque"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelEstoqueLocal"), u("Relatório de Estoque Físico por Local"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelEstoque"), u("Relatório de Estoque Físico do Produto"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelEstoqueDisponivelVenda"), u("Relatório de Estoque Físico Disponível para Venda"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")},
          {u("BitBtn1"), u("QPushButton"), u("Gerar Planilha")}}},
        {u("frmParRelDeclaracaoProdutosPoderTerceiros"), u("Declaração de Produtos em Poder de Terceiros"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelConsignacaoPorResponsavel"), u("Relatório de Consignação por Responsável"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelConsignacaoPorProduto"), u("Relatório de Consignação por Produto na Armazenagem"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelEmbalagemNaoDevolvidas"), u("Relatório de Embalagens não Devolvidas"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")},
          {u("btnGerarArquivo"), u("QPushButton"), u("Gerar Planilha Excel")}}},
        {u("frmParRelComparativoEstoque"), u("Divergências nos Estoques Físico e Contábil"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Imprimir")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")},
          {u("btnGerarPlanilha"), u("QPushButton"), u("Gerar Planilha")}}},
        {u("frmGeraPlanilhasDiferencaEstoque"), u("Gerar Acertos no Estoque Contábil"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Planilhas")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmDivergenciasMovimentoEstoque"), u("Divergências nos Movimentos Físico e Contábil"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Planilha")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmMovimentosProdutoData"), u("Movimentos Físico e Contábil do Produto em uma Data"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Planilha")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParRelResumoEstoqueDisponivel"), u("Relatório de Estoque Físico por Tipo de Estoque"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Arquivo Excel")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParEstoqueArmazenagem"), u("Planilha de Valor do Estoque Físico"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Arquivo")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmParPlanilhaEstoqueFisico"), u("Planilha Detalhada do Estoque Físico"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Gerar Planilha")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmConsultaMovimentoEstoque"), u("Consultar Movimentos de Estoque"), true,
         {{u("btnPesquisar"), u("QPushButton"), u("Pesquisar")}}},
        {u("frmConsultaEstoqueAtual"), u("Consultar Estoque Físico Atual"), true,
         {{u("btnPesquisar"), u("QPushButton"), u("Pesquisar")}}},
        {u("frmRecalcularEstoqueAtual"), u("Recalcular Estoque Físico Atual"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Processar")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmTranferenciaArmazenagem"), u("Transferência com Alteração de Produto"), false,
         {{u("btnPermitirAlterar"), u("QPushButton"), u("Permitir Alterar o Produto")},
          {u("btnImprimirEtiqueta"), u("QPushButton"), u("Imprimir Etiqueta do Volume")},
          {u("btnConfirmarTransferencia"), u("QPushButton"), u("Confirmar Transferencia")},
          {u("btnConsultarEstoque"), u("QPushButton"), u("Consultar Estoque na Origem")},
          {u("btnConfirmar"), u("QPushButton"), u("Nova Transferência")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmConferenciaPedido"), u("Conferência de Pedidos"), false,
         {{u("btnConfirmar"), u("QPushButton"), u("Conferir Pedido")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmExpedicaoPedido"), u("Expedição de Pedidos"), false,
         {{u("btnConfirmarMovimento"), u("QPushButton"), u("Confirmar")},
          {u("btnIncluirExpedicao"), u("QPushButton"), u("Incluir Expedição")},
          {u("btnCancelarExpedicao"), u("QPushButton"), u("Cancelar Expedição")},
          {u("BitBtn2"), u("QPushButton"), u("Imprimir")},
          {u("btnConfirmar"), u("QPushButton"), u("Processar")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmLancamentoRemessaEmbalagem"), u("Lançamento da Remessa de Embalagem"), true,
         {{u("BitBtn1"), u("QPushButton"), u("Incluir")},
          {u("BitBtn2"), u("QPushButton"), u("Alterar")},
          {u("BitBtn3"), u("QPushButton"), u("Excluir")},
          {u("btnCapturaPedido"), u("QPushButton"), u("Capturar Documento")},
          {u("BitBtn4"), u("QPushButton"), u("Imprimir")}}},
        {u("frmProdutoRemessaEmbalagem"), u("Produtos da Remessa"), true,
         {{u("btnGerarTransferencia"), u("QPushButton"), u("Gerar Transferência")}}},
        {u("frmCorreioInterno"), u("Correio Interno"), true,
         {{u("btnMensagemRecebida"), u("QPushButton"), u("Mensagens não lidas")},
          {u("BitBtn4"), u("QPushButton"), u("Mensagens Recebidas")},
          {u("BitBtn5"), u("QPushButton"), u("Mensagens Enviadas")},
          {u("btnLerMensagem"), u("QPushButton"), u("Ler Mensagem")},
          {u("btnImprimir"), u("QPushButton"), u("Imprimir")},
          {u("BitBtn2"), u("QPushButton"), u("Fechar")}}},
        {u("frmAgendaTarefas"), u("Agenda de Tarefas"), true,
         {{u("BtnTarefaIniciada"), u("QPushButton"), u("Tarefa Iniciada")},
          {u("BtnTarefaConcluida"), u("QPushButton"), u("Tarefa Concluida")},
          {u("BtnCancelarInicio"), u("QPushButton"), u("Cancelar o Início")},
          {u("BtnCancelarConclusao"), u("QPushButton"), u("Cancelar a Conclusão")},
          {u("btnCancelarAviso"), u("QPushButton"), u("Cancelar Aviso")},
          {u("BtnTarefaPendente"), u("QPushButton"), u("Minhas Tarefas Pendentes")},
          {u("BtnPendentesDepto"), u("QPushButton"), u("Pendências do meu Departamento")},
          {u("BtnTodasPendentes"), u("QPushButton"), u("Tarefas Pendentes")},
          {u("btnFechar"), u("QPushButton"), u("Fechar")}}},
        {u("frmSobre"), u("Sobre o Orvalen Armazenagem"), false, {{u("btnFechar"), u("QPushButton"), u("Fechar")}}},
    };
    return list;
}

// The five pseudo-components added to every register screen; each one's class name equals its
// component name.
const std::vector<ScreenButton>& recordPseudoComponents()
{
    static const std::vector<ScreenButton> list = {
        {u("cpfIncluir"), u("cpfIncluir"), u("Incluir")},
        {u("cpfAlterar"), u("cpfAlterar"), u("Alterar")},
        {u("cpfExcluir"), u("cpfExcluir"), u("Excluir")},
        {u("cpfConsulta"), u("cpfConsulta"), u("Consulta")},
        {u("cpfExportaExcel"), u("cpfExportaExcel"), u("Exportar para Excel")},
    };
    return list;
}

// All steps run in one transaction, which is committed only after run() returns. An exception from
// any step means the commit is never reached.
Summary fill(Database& db, const Options& options)
{
    Transaction t(db);
    Filler f(t, options);
    const Summary s = f.run();
    t.commit();
    return s;
}

// True only for 11 or 14 decimal digits whose check digits match and that are not all one digit.
// Any other character or length, the empty string included, gives false; 11144477735 passes.
bool validCnpjCpf(const QString& d)
{
    for (QChar c : d)
        if (c < u'0' || c > u'9')
            return false;
    if (d.size() == 11)
        return !allSame(d) && cpfWithDigits(d.left(9)) == d;
    if (d.size() == 14)
        return !allSame(d) && cnpjWithDigits(d.left(12)) == d;
    return false;
}

} // namespace demo
