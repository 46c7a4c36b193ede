/*
 * Table-driven checks of the text helpers. Each *_data slot lists rows of input and expected
 * output, and the slot of the same name without the suffix fetches each row and compares the
 * helper's result. The rows pin the edge cases a change must keep: empty text, zero or negative
 * counts, trimming, characters outside a replacement table, and the error raised for a missing
 * field.
 */
#include "common/UnFuncoes.h"

#include <QTest>

namespace {
// Builds a QString from a UTF-16 literal, so rows with accented or non-Latin characters keep exact
// code points.
QString s(const char16_t* t) { return QString::fromUtf16(t); }
} // namespace

class TestUnFuncoes : public QObject {
    Q_OBJECT
private slots:
    void converteNumeroSQL_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The rows expect dots to be dropped, the comma to become a point and every other
        // character to be copied: "1.234,56" gives "1234.56".
        QTest::newRow("grouped with decimals") << "1.234,56" << "1234.56";
        QTest::newRow("leading zero") << "0,50" << "0.50";
        QTest::newRow("integer") << "12" << "12";
        QTest::newRow("negative, two groups") << "-1.234.567,8" << "-1234567.8";
        QTest::newRow("other characters copied") << "R$ 1,5" << "R$ 1.5";
        QTest::newRow("empty") << "" << "";
    }
    void converteNumeroSQL()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(ConverteNumeroSQL(texto), esperado);
    }

    void trocaPontoVirgula_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Each point becomes a comma and each comma a point in one pass, so "1.234,56" turns into
        // "1,234.56" rather than collapsing to one sign.
        QTest::newRow("screen mask") << "###,##0.00" << "###.##0,00";
        QTest::newRow("both ways") << "1.234,56" << "1,234.56";
        QTest::newRow("nothing to exchange") << "R$ 0" << "R$ 0";
        QTest::newRow("empty") << "" << "";
    }
    void trocaPontoVirgula()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TrocaPontoVirgula(texto), esperado);
    }

    void retornaCampo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<bool>("erro");
        QTest::addColumn<QString>("esperado");
        // Fields are numbered from 1. Field 0, a negative field and any field past the last must
        // raise ErroCampoNaoEncontrado, while an empty field that exists returns "". A separator
        // longer than one character, or an empty one, is expected never to split: "a, b" with ", "
        // is all field 1.
        QTest::newRow("third field") << "10,20,300,400" << 3 << "," << false << "300";
        QTest::newRow("first field") << "10,20,300,400" << 1 << "," << false << "10";
        QTest::newRow("last field") << "10,20,300,400" << 4 << "," << false << "400";
        QTest::newRow("empty middle field") << "a,,c" << 2 << "," << false << "";
        QTest::newRow("empty text, field 1") << "" << 1 << "," << false << "";
        QTest::newRow("empty field after last separator") << "a," << 2 << "," << false << "";
        QTest::newRow("other separator") << "a,b;c" << 2 << ";" << false << "c";
        QTest::newRow("past the last field") << "a,b" << 3 << "," << true << "";
        QTest::newRow("field 0") << "a,b" << 0 << "," << true << "";
        QTest::newRow("negative field") << "a,b" << -1 << "," << true << "";
        QTest::newRow("empty text, field 2") << "" << 2 << "," << true << "";
        QTest::newRow("long separator: whole text is field 1") << "a, b" << 1 << ", " << false << "a, b";
        QTest::newRow("long separator: no field 2") << "a, b" << 2 << ", " << true << "";
        QTest::newRow("empty separator") << "a,b" << 1 << "" << false << "a,b";
    }
    void retornaCampo()
    {
        QFETCH(QString, texto);
        QFETCH(int, campo);
        QFETCH(QString, separador);
        QFETCH(bool, erro);
        QFETCH(QString, esperado);
        if (!erro) {
            QCOMPARE(RetornaCampo(texto, campo, separador), esperado);
            return;
        }
        try {
            RetornaCampo(texto, campo, separador);
            QFAIL("no error raised");
        } catch (const ErroCampoNaoEncontrado& e) {
            // The message is checked both through what(), decoded as UTF-8, and through the static
            // mensagem().
            QCOMPARE(QString::fromUtf8(e.what()), s(u"Campo não encontrado."));
            QCOMPARE(ErroCampoNaoEncontrado::mensagem(), s(u"Campo não encontrado."));
        }
    }

    void repeteTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("vezes");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("rule of 65") << "_" << 65 << QString(65, u'_');
        // A zero or negative count gives empty text rather than an error.
        QTest::newRow("zero times") << "_" << 0 << "";
        QTest::newRow("negative count") << "ab" << -2 << "";
        QTest::newRow("longer text") << "ab" << 3 << "ababab";
    }
    void repeteTexto()
    {
        QFETCH(QString, texto);
        QFETCH(int, vezes);
        QFETCH(QString, esperado);
        QCOMPARE(RepeteTexto(texto, vezes), esperado);
    }

    void completaZeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        // The rows expect blanks and control characters to be trimmed first, but not U+00A0. The
        // result is then left-padded with zeros, or cut to its rightmost characters: "123456789 "
        // trims to 9 characters and width 8 keeps "23456789". A width of 0 or below gives "".
        QTest::newRow("padded") << "123" << 8 << "00000123";
        QTest::newRow("too long keeps the right end") << "1234567890" << 8 << "34567890";
        QTest::newRow("exact width") << "12345678" << 8 << "12345678";
        QTest::newRow("empty") << "" << 8 << "00000000";
        QTest::newRow("blanks trimmed") << " 12 " << 4 << "0012";
        QTest::newRow("control characters trimmed") << "\t12\r\n" << 4 << "0012";
        QTest::newRow("inner blank kept") << " 1 2 " << 5 << "001 2";
        QTest::newRow("no-break space is not trimmed") << s(u"\u00A012") << 4 << s(u"0\u00A012");
        QTest::newRow("trimmed before cutting") << "123456789 " << 8 << "23456789";
        QTest::newRow("width 0") << "12" << 0 << "";
        QTest::newRow("negative width") << "12" << -3 << "";
    }
    void completaZeros()
    {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(CompletaZeros(texto, largura), esperado);
    }

    void escolheTexto()
    {
        // True selects the second argument, false the third.
        QCOMPARE(EscolheTexto(true, "S", "N"), QString("S"));
        QCOMPARE(EscolheTexto(false, "S", "N"), QString("N"));
    }

    void retiraPontuacao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The rows remove only '.', ',', '/' and '-'; ';', '_', parentheses and the en dash are
        // kept.
        QTest::newRow("CNPJ") << "12.345.678/0001-95" << "12345678000195";
        QTest::newRow("other signs kept") << "a, b; c_d (e)" << "a b; c_d (e)";
        QTest::newRow("en dash kept") << s(u"1\u20132") << s(u"1\u20132");
        QTest::newRow("only punctuation") << "./-," << "";
    }
    void retiraPontuacao()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(RetiraPontuacao(texto), esperado);
    }

    void formataCNPJCPF_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The rows expect punctuation to be removed first. The length, counted after trimming,
        // chooses the mask: 14 or more uses the CNPJ mask 2.3.3/4-2, fewer uses the CPF mask
        // 3.3.3-2, and characters past the mask are dropped. Pieces are cut from the untrimmed
        // text, so " 1234567890123" counts 13 and yields " 12.345.678-90". Text that is empty
        // after removal gives "".
        QTest::newRow("CNPJ digits") << "12345678000195" << "12.345.678/0001-95";
        QTest::newRow("CNPJ masked") << "12.345.678/0001-95" << "12.345.678/0001-95";
        QTest::newRow("CNPJ letters are placed too") << "abcdefghijklmn" << "ab.cde.fgh/ijkl-mn";
        QTest::newRow("past the CNPJ mask dropped") << "123456789012345" << "12.345.678/9012-34";
        QTest::newRow("CPF digits") << "52998224725" << "529.982.247-25";
        QTest::newRow("CPF masked") << "529.982.247-25" << "529.982.247-25";
        QTest::newRow("CPF letters are placed too") << "abcdefghijk" << "abc.def.ghi-jk";
        QTest::newRow("short: empty pieces keep punctuation") << "123" << "123..-";
        QTest::newRow("13 characters: CPF, rest dropped") << "1234567890123" << "123.456.789-01";
        QTest::newRow("length counted trimmed") << "1234567890123 " << "123.456.789-01";
        QTest::newRow("pieces taken untrimmed") << " 1234567890123" << " 12.345.678-90";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only punctuation") << "..-/" << "";
    }
    void formataCNPJCPF()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(FormataCNPJCPF(texto), esperado);
    }

    void validaCPF_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // Eleven equal digits are expected to pass, so no rejection of repeated digits is assumed.
        for (char16_t d = u'0'; d <= u'9'; ++d)
            QTest::addRow("eleven %c", char(d)) << QString(11, QChar(d)) << true;
        // The check digits follow the mod-11 rule: for 52998224725, weights 10 down to 2 over the
        // first nine digits sum to 295, 295 mod 11 = 9 and 11 - 9 = 2. Weights 11 down to 2 over
        // the first ten digits sum to 347, 347 mod 11 = 6 and 11 - 6 = 5. A remainder below 2
        // gives 0.
        QTest::newRow("valid") << "52998224725" << true;
        QTest::newRow("valid, other") << "11144477735" << true;
        QTest::newRow("first remainder 1 gives 0") << "12345671300" << true;
        QTest::newRow("second remainder 1 gives 0") << "12345670240" << true;
        QTest::newRow("first remainder 0 gives 0") << "10000003700" << true;
        QTest::newRow("ten zeros and a one") << "00000000001" << false;
        QTest::newRow("wrong first check digit") << "52998224735" << false;
        // Only exactly eleven digits pass: a mask, a blank, a letter or any other length is
        // rejected.
        QTest::newRow("masked") << "000.000.000-00" << false;
        QTest::newRow("too long") << "529982247250" << false;
        QTest::newRow("too short") << "5299822472" << false;
        QTest::newRow("shorter than nine") << "12345678" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letter among the nine") << "5299822a725" << false;
        QTest::newRow("letters as check digits") << "529982247ab" << false;
        QTest::newRow("blank around") << " 52998224725" << false;
    }
    void validaCPF()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(ValidaCPF(texto), valido);
    }

    void retiraAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Only the characters of the table are replaced; ç/Ç, ª, º and ° are mapped too, while ë,
        // ñ, å and ý are left as they are.
        QTest::newRow("words") << s(u"Ação Única") << "Acao Unica";
        QTest::newRow("tilde n stays") << s(u"Señor") << s(u"Señor");
        QTest::newRow("whole table")
            << s(u"ªº°çÇãâáàäÃÂÁÀÄéèêÉÈÊîíìïÎÍÌÏõôóòöÕÔÒÓÖûúùüÛÚÙÜ")
            << "aoocCaaaaaAAAAAeeeEEEiiiiIIIIoooooOOOOOuuuuUUUU";
        QTest::newRow("outside the table") << s(u"ëËñÑ´åÅýÿ") << s(u"ëËñÑ´åÅýÿ");
        QTest::newRow("empty") << "" << "";
    }
    void retiraAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(RetiraAcentos(texto), esperado);
    }

    void retiraSimbolos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Each character of the set is deleted and the result trimmed; inner blanks left by a
        // deletion stay, so " - " becomes two spaces.
        QTest::newRow("label") << " Prod/01 - Caixa (A) " << "Prod01  Caixa A";
        QTest::newRow("whole set")
            << s(u"!\"#$%&()*+,-./:;<=>?@[]^_`{|}~£¨ª®´µº¼½¿ÆØÝßæøýþƒ") << "";
        QTest::newRow("kept characters") << s(u"a b'c\\d 09 éÇ") << s(u"a b'c\\d 09 éÇ");
        // Matching is case-sensitive: þ, Æ and æ are in the set and removed, but Þ is not, so it
        // is kept.
        QTest::newRow("case-sensitive") << s(u"ÞþÆæ") << s(u"Þ");
        QTest::newRow("trimmed after removal") << "\t- x -\n" << "x";
        QTest::newRow("neighbours of the set kept") << s(u"'\\¢¤©«°³ÿ") << s(u"'\\¢¤©«°³ÿ");
    }
    void retiraSimbolos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(RetiraSimbolos(texto), esperado);
    }

    void normalizaLote_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // The rows expect upper-casing, removal of blanks and of accented letters in either case,
        // and keeping only the signs #*+-./: among the non-alphanumerics.
        QTest::newRow("mixed") << s(u"ab-12/ç x") << "AB-12/X";
        QTest::newRow("blank dropped") << "lote 7" << "LOTE7";
        QTest::newRow("only accented") << s(u"çã") << "";
        QTest::newRow("accented upper case dropped too") << s(u"ÇÃo") << "O";
        QTest::newRow("lot signs kept") << "#*+-./:" << "#*+-./:";
        QTest::newRow("other signs dropped") << "a_b,c;d(e)" << "ABCDE";
        QTest::newRow("empty") << "" << "";
    }
    void normalizaLote()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(NormalizaLote(texto), esperado);
    }

    void maiusculasLatin1_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << s(u"joão da silva") << s(u"JOÃO DA SILVA");
        QTest::newRow("every Latin-1 lower-case letter")
            << s(u"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ") << s(u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ");
        // Characters with no single upper form, such as ß, ÿ and µ, and non-letters such as ÷, ª
        // and º stay unchanged.
        QTest::newRow("no upper form in Latin-1") << s(u"ßÿµ÷ªº") << s(u"ßÿµ÷ªº");
        QTest::newRow("already upper") << s(u"ÀB×Þ") << s(u"ÀB×Þ");
        QTest::newRow("digits and signs") << "a-1/b%" << "A-1/B%";
        // Despite the name, letters beyond Latin-1 are expected to be upper-cased as well,
        // including a surrogate pair taken as one character; a lone surrogate passes through
        // unchanged.
        QTest::newRow("beyond Latin-1") << s(u"œšǆ") << s(u"ŒŠǄ");
        QTest::newRow("outside the basic plane") << s(u"\U00010428x") << s(u"\U00010400X");
        QTest::newRow("lone surrogate kept") << s(u"a\xD801") + "b" << s(u"A\xD801") + "B";
    }
    void maiusculasLatin1()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(MaiusculasLatin1(texto), esperado);
    }
};

QTEST_GUILESS_MAIN(TestUnFuncoes)
#include "tst_unfuncoes.moc"
