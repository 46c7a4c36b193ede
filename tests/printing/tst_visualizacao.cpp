/*
 * Checks RenderizaEtiqueta, which turns a PPLA job's bytes into an image of LarguraEtiqueta by
 * AlturaEtiqueta pixels, and the barcode helpers it relies on. ValoresCode128, ModulosCode128 and
 * ElementosCode39 are checked directly against the Code 128 and Code 39 rules. Text placement and
 * whole barcodes are checked on the rendered image. The barcode test saves a PNG in the temporary
 * folder and decodes it with the external zbarimg tool, and it is skipped when that tool is not on
 * PATH.
 */
#include "printing/Etiquetas.h"
#include "printing/RenderizaEtiqueta.h"
#include "printing/TrabalhoPPLA.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace printing;

namespace {

// The rows (image lines) holding any black dot.
QPair<int, int> linhasImpressas(const QImage& imagem)
{
    // Both stay -1 when the image has no dark pixel. A row counts as soon as its first dark pixel
    // is found, and then the scan moves to the next row.
    int primeira = -1, ultima = -1;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128) {
                if (primeira < 0)
                    primeira = y;
                ultima = y;
                break;
            }
    return {primeira, ultima};
}

} // namespace

// The label preview draws what the printer would print; its barcodes are read
// back by a barcode reader.
class TestVisualizacao : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void code128Values_data()
    {
        QTest::addColumn<QString>("dados");
        QTest::addColumn<QList<int>>("valores");
        // Start, data, check ((start + sum of position x value) mod 103), stop.
        QTest::newRow("set C") << "C123456" << QList<int>{105, 12, 34, 56, 44, 106};
        // A leading B selects set B, where A is 33 and B is 34: 104 + 33 + 2·34 = 205, and 205 mod
        // 103 = 102.
        QTest::newRow("set B") << "BAB" << QList<int>{104, 33, 34, 102, 106};
        // The pair 12 stays in set C, while the lone 3 is reached through code 100 and encoded as
        // 19. Check: 105 + 12 + 2·100 + 3·19 = 374, and 374 mod 103 = 65.
        QTest::newRow("set C, odd digit goes to set B") << "C123" << QList<int>{105, 12, 100, 19, 65, 106};
        // In set A the lower-case b needs Shift (98) before its value 66; subtracting 5·103
        // reduces the weighted sum modulo 103.
        QTest::newRow("set A, lower case through Shift") << "AAb" << QList<int>{103, 33, 98, 66, 103 + 33 + 2 * 98 + 3 * 66 - 5 * 103, 106};
        // When the first character is not a set letter, set B is used and the whole text is data:
        // x is 88 and 1 is 17.
        QTest::newRow("no set character: set B") << "x1" << QList<int>{104, 88, 17, (104 + 88 + 2 * 17) % 103, 106};
    }
    void code128Values()
    {
        QFETCH(QString, dados);
        QFETCH(QList<int>, valores);
        QCOMPARE(ValoresCode128(dados), valores);
    }

    void code128Patterns()
    {
        QSet<QList<int>> vistos;
        for (int v = 0; v <= 106; ++v) {
            const QList<int> m = ModulosCode128({v});
            // Every symbol is six bars and spaces spanning eleven modules, and the stop symbol is
            // seven spanning thirteen. All 107 patterns must also differ.
            QCOMPARE(m.size(), v == 106 ? 7 : 6);
            int soma = 0;
            for (int x : m)
                soma += x;
            QCOMPARE(soma, v == 106 ? 13 : 11);
            QVERIFY(!vistos.contains(m));
            vistos.insert(m);
        }
    }

    void code39Elements()
    {
        const QString e = ElementosCode39("a-1");
        // Lower case is encoded as upper case, since Code 39 has no lower-case letters.
        QCOMPARE(e, ElementosCode39("A-1"));
        // Each character is nine elements, three of them wide, and one gap element separates
        // neighbours, hence 5·9 + 4 = 49.
        QCOMPARE(e.size(), 5 * 9 + 4); // *, A, -, 1, * and the gaps between them
        for (int i = 0; i < 5; ++i)
            QCOMPARE(e.mid(i * 10, 9).count(u'w'), 3);
        QCOMPARE(e.left(9), QString("nwnnwnwnn")); // the start character
        // ç is outside the Code 39 set and produces nothing.
        QCOMPARE(ElementosCode39("A\xe7"), ElementosCode39("A")); // what Code 39 cannot encode is left out
    }

    void rowsFromTheBottom_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("altura"); // the text's height in dots (font 9, "003", magnification 2, dots 1 x 2)
        // Row 1 puts the text against the bottom edge and row 400 near the top, since rows count
        // up from the bottom while image y grows downwards.
        QTest::newRow("near the bottom") << 1 << 40;
        QTest::newRow("near the top") << 400 << 40;
    }
    void rowsFromTheBottom()
    {
        QFETCH(int, linha);
        QFETCH(int, altura);
        TrabalhoPPLA t(17, 1, 2);
        t.registro(CabecalhoRegistro(u'9', 2, 2, 3, linha, 10), "HHHH");
        const QImage imagem = RenderizaEtiqueta(t.bytes());
        QCOMPARE(imagem.size(), QSize(LarguraEtiqueta, AlturaEtiqueta));
        const auto [topo, base] = linhasImpressas(imagem);
        // The dark band must lie between AlturaEtiqueta − linha − altura and AlturaEtiqueta −
        // linha, and be taller than half the text height. With linha 1 and altura 40, the band
        // must fall within rows AlturaEtiqueta − 41 to AlturaEtiqueta − 2.
        QVERIFY2(topo >= AlturaEtiqueta - linha - altura && base < AlturaEtiqueta - linha && base - topo > altura / 2,
                 qPrintable(QString("%1..%2").arg(topo).arg(base)));
    }

    void barcodesReadBack_data()
    {
        QTest::addColumn<QByteArray>("trabalho");
        QTest::addColumn<QString>("lido");
        auto um = [](const QString& cabecalho, const QString& dados) {
            TrabalhoPPLA t(17, 1, 2);
            t.registro(cabecalho, dados);
            return t.bytes();
        };
        DadosEtiquetaVolume volume;
        volume.SG_LOCAL_ARMAZENA = "a01";
        volume.SG_APRES_PRODUTO = "CX";
        volume.NM_LOCAL_ARM = "Local";
        // The volume label's barcode joins the upper-cased location and the presentation with a
        // dot.
        QTest::newRow("volume label, Code 39") << EtiquetaVolume(volume) << "A01.CX";
        // Header type A renders Code 39, and the text is read back unchanged.
        QTest::newRow("Code 39") << um("1A0010001000100", "RUA-7/B") << "RUA-7/B";
        // Header type E renders Code 128. The leading set letter is not part of the symbol, so the
        // reader returns only the text after it.
        QTest::newRow("Code 128 set B") << um("1E0010001000050", "BLote-42 abc") << "Lote-42 abc";
        QTest::newRow("Code 128 set C") << um("1E0010001000050", "C0012345678") << "0012345678";
        QTest::newRow("Code 128 set C, odd digits") << um("1E0010001000050", "C1234567") << "1234567";
        // A wider bar setting in the header must still read back.
        QTest::newRow("Code 128 with wider bars") << um("1E0030001000050", "BPV-000123") << "PV-000123";
    }
    void barcodesReadBack()
    {
        QFETCH(QByteArray, trabalho);
        QFETCH(QString, lido);
        const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
        if (zbarimg.isEmpty())
            QSKIP("zbarimg (package zbar-tools) is not installed");
        const QString png = dir.filePath("etiqueta.png");
        QVERIFY(RenderizaEtiqueta(trabalho).save(png));
        QProcess leitor;
        // --raw prints only the decoded text, so trimming leaves the single value.
        leitor.start(zbarimg, {"--quiet", "--raw", png});
        QVERIFY(leitor.waitForFinished(-1));
        QCOMPARE(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed(), lido);
    }
};

QTEST_MAIN(TestVisualizacao)
#include "tst_visualizacao.moc"
