#include "common/Configuracao.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "printing/Etiquetas.h"
#include "printing/TfrmVisualizaEtiqueta.h"
#include "printing/TrabalhoPPLA.h"
#include "printing/Transporte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace printing;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing file>");
    return f.readAll();
}

DadosEtiquetaLocal localA01()
{
    DadosEtiquetaLocal d;
    d.SG_LOCAL_ARMAZENA = "A01";
    d.CD_LOCAL = "A";
    d.CD_DIVISAO = "01";
    d.CD_SUB_DIVISAO = "1";
    d.CD_CLASSE_ABC = "A";
    d.legendaLocal = QString::fromUtf8("Código do Local");
    d.legendaDivisao = QString::fromUtf8("Código da Divisão");
    d.legendaSubDivisao = QString::fromUtf8("Código da Sub-Divisão");
    return d;
}

} // namespace

// The label jobs byte for byte, and their way to the printer port.
class TestEtiquetas : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString porta; // a file standing in for the printer port

    void definePorta(const QString& valor)
    {
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", valor);
    }
    QString arquivoTrabalho() const { return dir.filePath("etiqueta.txt"); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        DefineExecutavel(dir.filePath("orvalenArmazenagem")); // the program folder is the temporary one
    }
    void init()
    {
        porta = dir.filePath("porta-lpt");
        QFile f(porta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        definePorta(porta);
        TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta&) { QFAIL("no preview expected"); };
    }
    void cleanupTestCase() { DefineExecutavel(QString()); }

    void labelJobs_data()
    {
        QTest::addColumn<QByteArray>("trabalho");
        QTest::addColumn<QString>("fixture");

        QTest::newRow("location label") << EtiquetaLocal(localA01()) << "local_a01.txt";

        // Lower-case abbreviation with blanks: the barcode in upper case, the "Codigo:"
        // line as stored; no ABC class prints "Classe:" alone; an empty caption prints empty.
        DadosEtiquetaLocal minusculas;
        minusculas.SG_LOCAL_ARMAZENA = " a01b ";
        minusculas.CD_LOCAL = "C";
        minusculas.CD_DIVISAO = "12";
        minusculas.legendaLocal = "Rua ";
        minusculas.legendaDivisao = QString::fromUtf8("Prédio");
        QTest::newRow("location label, lower case, no class") << EtiquetaLocal(minusculas) << "local_minusculas.txt";

        // Location A01 with presentation CX; configured level names lose their accents.
        DadosEtiquetaVolume volume;
        volume.SG_LOCAL_ARMAZENA = "A01";
        volume.SG_APRES_PRODUTO = "CX";
        volume.CD_LOCAL = "A";
        volume.CD_DIVISAO = "01";
        volume.CD_SUB_DIVISAO = "1";
        volume.NM_LOCAL_ARM = "Local";
        volume.NM_DIVISAO_ARM = QString::fromUtf8("Divisão");
        volume.NM_SUB_DIVISAO_ARM = QString::fromUtf8("Sub-Divisão");
        volume.DS_APRESENTACAO = QString::fromUtf8("Apresentação");
        QTest::newRow("volume label A01.CX") << EtiquetaVolume(volume) << "volume_a01_cx.txt";

        // An empty level name prints an empty caption (no default text); lower case as above.
        DadosEtiquetaVolume vazia;
        vazia.SG_LOCAL_ARMAZENA = "b02";
        vazia.SG_APRES_PRODUTO = "pc";
        vazia.CD_LOCAL = "B";
        vazia.CD_DIVISAO = "02";
        vazia.NM_LOCAL_ARM = "Rua";
        vazia.NM_SUB_DIVISAO_ARM = QString::fromUtf8("Nível");
        vazia.DS_APRESENTACAO = "Embalagem";
        QTest::newRow("volume label, empty caption") << EtiquetaVolume(vazia) << "volume_legenda_vazia.txt";
    }
    void labelJobs()
    {
        QFETCH(QByteArray, trabalho);
        QFETCH(QString, fixture);
        QCOMPARE(trabalho, leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/") + fixture));
        // Exactly one copy line, asking for one copy, followed by the end line.
        QVERIFY(trabalho.endsWith("\r\nQ0001\r\nE\r\n"));
        QCOMPARE(trabalho.count("\r\nQ"), 1);
        QCOMPARE(trabalho.count('\n'), trabalho.count("\r\n"));
    }

    void jobStructure()
    {
        TrabalhoPPLA t(15, 1, 1);
        t.registro(CabecalhoRegistro(u'E', 0, 2, 50, 120, 30), "C0123");
        t.registro("121100000050010", QString::fromUtf8("Ação €"));
        QCOMPARE(t.bytes(12), QByteArray("\x02L\r\nH15\r\nD11\r\n1E0205001200030C0123\r\n121100000050010A\xe7\xe3o ?\r\nQ0012\r\nE\r\n"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.registro("12110000005001", "x"));
    }

    void toTheDevice()
    {
        RecordingMessages msgs;
        QVERIFY(ImprimeEtiquetaLocal(localA01()));
        QCOMPARE(msgs.texts(), QStringList{AvisoImpressora()});
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QCOMPARE(leArquivo(porta), leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/local_a01.txt")));
        QVERIFY(!QFile::exists(arquivoTrabalho()));

        // Shipping labels go through their own file, deleted as well.
        msgs.clear();
        const QByteArray expedicao = TrabalhoPPLA(15, 1, 1).bytes();
        QVERIFY(EnviaTrabalho(expedicao, ArquivoTrabalho::Expedicao, porta));
        QVERIFY(msgs.isEmpty());
        QVERIFY(leArquivo(porta).endsWith(expedicao));
        QCOMPARE(NomeArquivoTrabalho(ArquivoTrabalho::Expedicao), QString("etiqueta_expedicao.txt"));
        QCOMPARE(CaminhoArquivoTrabalho(ArquivoTrabalho::Expedicao), QDir(dir.path()).filePath("etiqueta_expedicao.txt"));
        QVERIFY(!QFile::exists(dir.filePath("etiqueta_expedicao.txt")));
    }

    void portRefuses_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::newRow("device that does not exist") << dir.filePath("sem-pasta/lp0");
        QTest::newRow("a folder") << dir.path();
        if (QFileInfo::exists("/dev/full"))
            QTest::newRow("device that takes nothing") << "/dev/full";
        QTest::newRow("print queue that does not exist") << "lp:orvalen-fila-inexistente";
    }
    void portRefuses()
    {
        QFETCH(QString, destino);
        definePorta(destino);
        RecordingMessages msgs;
        QVERIFY(!ImprimeEtiquetaLocal(localA01()));
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.messages().at(0).text, AvisoImpressora());
        const Messages::Message& falha = msgs.last();
        QCOMPARE(falha.icon, Messages::Icon::Warning);
        QVERIFY2(falha.text.startsWith(QString::fromUtf8("A etiqueta não foi impressa: a porta de etiquetas \"") + destino + "\""),
                 qPrintable(falha.text));
        QVERIFY(!QFile::exists(arquivoTrabalho()));
        QVERIFY(!QFileInfo::exists(dir.filePath("sem-pasta")));
    }

    void jobFileCannotBeWritten()
    {
        QVERIFY(QDir(dir.path()).mkdir("etiqueta.txt")); // a folder in the job file's place
        RecordingMessages msgs;
        QVERIFY(!EnviaTrabalho(EtiquetaLocal(localA01()), ArquivoTrabalho::Etiqueta, porta));
        QVERIFY(QDir(dir.path()).rmdir("etiqueta.txt"));
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(QString::fromUtf8("Não foi possível gravar o arquivo da etiqueta")), qPrintable(msgs.last().text));
        QVERIFY(msgs.last().text.contains(QString::fromUtf8("não foi enviada à impressora")));
        QCOMPARE(leArquivo(porta), QByteArray()); // nothing sent
    }

    void previewWithoutPort()
    {
        definePorta(QString());
        RecordingMessages msgs;
        int mostradas = 0;
        TfrmVisualizaEtiqueta::executa = [&](TfrmVisualizaEtiqueta& d) {
            ++mostradas;
            QCOMPARE(d.windowTitle(), QString("Visualizar Etiqueta"));
            QCOMPARE(d.trabalho(), EtiquetaLocal(localA01()));
            QVERIFY(!d.btnImprimir->isEnabled());
            QCOMPARE(d.imagem().size(), QSize(812, 480));
            d.btnImprimir->click(); // disabled: sends nothing
        };
        QVERIFY(!ImprimeEtiquetaLocal(localA01()));
        QCOMPARE(mostradas, 1);
        QCOMPARE(msgs.texts(), QStringList{AvisoImpressora()});
        QCOMPARE(leArquivo(porta), QByteArray());
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }

    void previewThenPrint()
    {
        RecordingMessages msgs;
        bool aceito = false;
        TfrmVisualizaEtiqueta::executa = [&](TfrmVisualizaEtiqueta& d) {
            QVERIFY(d.btnImprimir->isEnabled());
            QVERIFY(d.lblPorta->text().contains(porta));
            d.btnImprimir->click();
            aceito = d.result() == QDialog::Accepted;
        };
        QVERIFY(ImprimeEtiquetaLocal(localA01(), true));
        QVERIFY(aceito);
        QCOMPARE(leArquivo(porta), leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/local_a01.txt")));
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }
};

QTEST_MAIN(TestEtiquetas)
#include "tst_etiquetas.moc"
