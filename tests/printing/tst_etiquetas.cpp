/*
 * Checks the label print path end to end. EtiquetaLocal and EtiquetaVolume build job bytes that
 * are compared with fixture files, and TrabalhoPPLA frames the records. ImprimeEtiquetaLocal or
 * EnviaTrabalho then write the job to the port named in the program INI. initTestCase points the
 * program folder at a temporary directory, so the INI, the job files and a plain file acting as
 * the port all live there; init resets and empties that port before every test.
 * TfrmVisualizaEtiqueta::executa runs in place of showing the preview, and RecordingMessages
 * collects the messages raised while it exists so their texts and icons can be compared. Tests
 * outside Windows use a shell script on PATH and named pipes to act as print queues and stalled
 * ports.
 */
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
#include <QThread>

#include <chrono>

#ifndef Q_OS_WIN
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

using namespace printing;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// Reads a whole file for comparison. A missing or unreadable file gives a marker text instead of
// empty bytes, so a port file that vanished can never pass a check expecting that nothing was
// sent, as in jobFileCannotBeWritten.
QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing file>");
    return f.readAll();
}

// Location A01 with every field set and accented captions. Its job is the local_a01.txt fixture,
// which the sending tests reuse to check what reached the port.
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

    // Writes the [Etiquetas] section, key porta, of the INI beside the program path set in
    // initTestCase, so the file is inside the temporary folder. An empty value stands for no
    // configured port.
    void definePorta(const QString& valor)
    {
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", valor);
    }
    // The job file for ordinary labels, in the program folder; every sending test checks it is
    // gone afterwards.
    QString arquivoTrabalho() const { return dir.filePath("etiqueta.txt"); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // From here on, the INI written by definePorta and the job files named by ArquivoTrabalho
        // resolve inside the temporary folder.
        DefineExecutavel(dir.filePath("orvalenArmazenagem")); // the program folder is the temporary one
    }
    void init()
    {
        // Each test starts from an existing, empty port file, so the port's content afterwards is
        // exactly what that test sent.
        porta = dir.filePath("porta-lpt");
        QFile f(porta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        definePorta(porta);
        // A preview shown where none is expected fails the test. Tests that expect one replace
        // this hook, and init puts the failing one back before the next test.
        TfrmVisualizaEtiqueta::executa = [](TfrmVisualizaEtiqueta&) { QFAIL("no preview expected"); };
    }
    // Clears the program path so nothing keeps pointing at the temporary folder once it is
    // removed.
    void cleanupTestCase() { DefineExecutavel(QString()); }

    void labelJobs_data()
    {
        // Each row pairs the job bytes built by the label code with the fixture file holding the
        // exact expected bytes.
        QTest::addColumn<QByteArray>("trabalho");
        QTest::addColumn<QString>("fixture");

        QTest::newRow("location label") << EtiquetaLocal(localA01()) << "local_a01.txt";

        // Lower-case abbreviation with blanks: the barcode in upper case, the "Codigo:"
        // line as stored; no ABC class prints "Classe:" alone; an empty caption prints empty.
        DadosEtiquetaLocal minusculas;
        // Blanks are kept around the abbreviation; the fixture records how they come out in the
        // barcode and in the text line.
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
        // NM_DIVISAO_ARM is left unset here, between the two level names that are set.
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
        // ETIQUETAS_FIXTURES names the fixtures folder. A missing fixture compares as the marker
        // text and fails with a readable difference.
        QCOMPARE(trabalho, leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/") + fixture));
        // Exactly one copy line, asking for one copy, followed by the end line.
        QVERIFY(trabalho.endsWith("\r\nQ0001\r\nE\r\n"));
        // Counting CRLF followed by Q rules out any other line starting with Q, not only a second
        // copy line at the end.
        QCOMPARE(trabalho.count("\r\nQ"), 1);
        // Every line feed must be preceded by a carriage return, so a bare LF fails here even if
        // the fixture held it too.
        QCOMPARE(trabalho.count('\n'), trabalho.count("\r\n"));
    }

    void jobStructure()
    {
        // The constructor arguments reappear in the job header: 15 as H15, and 1, 1 as D11.
        TrabalhoPPLA t(15, 1, 1);
        // The header fields trace as follows: '1', then 'E', 0 and 2 as one digit each, 50 as 050,
        // 120 as 0120 and 30 as 0030. That makes fifteen characters, followed by the data C0123.
        t.registro(CabecalhoRegistro(u'E', 0, 2, 50, 120, 30), "C0123");
        // A prebuilt fifteen-character header string is taken as it is. The data goes out in
        // Latin-1, so ç and ã become single bytes and the euro sign, which Latin-1 lacks, becomes
        // '?'.
        t.registro("121100000050010", QString::fromUtf8("Ação €"));
        // bytes(12) asks for twelve copies, seen as Q0012; the default gives Q0001.
        QCOMPARE(t.bytes(12), QByteArray("\x02L\r\nH15\r\nD11\r\n1E0205001200030C0123\r\n121100000050010A\xe7\xe3o ?\r\nQ0012\r\nE\r\n"));
        // A header of fourteen characters is refused with std::invalid_argument rather than
        // padded.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.registro("12110000005001", "x"));
    }

    void lineBreaksInData()
    {
        // A line break in a record's data would end the record and make the rest a command.
        TrabalhoPPLA t(17, 1, 2);
        // CRLF, a lone LF and a lone CR inside the data are all removed, not turned into spaces,
        // so 'Rua A\r\nBloco\n2\r' becomes 'Rua ABloco2'.
        t.registro("192200302030300", "Rua A\r\nBloco\n2\r");
        // Other control characters are dropped as well, here 0x02 and the tab, leaving 'xLy'.
        t.registro("192200302030010", QStringLiteral("x\x02L\ty"));
        QCOMPARE(t.bytes(), QByteArray("\x02L\r\nH17\r\nD12\r\n192200302030300Rua ABloco2\r\n192200302030010xLy\r\nQ0001\r\nE\r\n"));

        DadosEtiquetaLocal d = localA01();
        // Line breaks in the label's own fields are stripped the same way: CD_LOCAL 'A\n' prints
        // as 'A'.
        d.CD_LOCAL = "A\n";
        d.legendaLocal = QString::fromUtf8("Código\r\ndo Local");
        // The fixture prints the caption without its accent as 'Codigo do Local'. With the CRLF
        // removed, the two words join and nothing else in the job changes.
        QCOMPARE(EtiquetaLocal(d), leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/local_a01.txt")).replace("Codigo do Local", "Codigodo Local"));
    }

    void toTheDevice()
    {
        RecordingMessages msgs;
        // Printing to the file port succeeds. The only message is the printer warning
        // AvisoImpressora, shown with a warning icon even on success.
        QVERIFY(ImprimeEtiquetaLocal(localA01()));
        QCOMPARE(msgs.texts(), QStringList{AvisoImpressora()});
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        // The port file, emptied in init, holds exactly the fixture bytes: one job, with nothing
        // before or after it.
        QCOMPARE(leArquivo(porta), leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/local_a01.txt")));
        // The job file is written before sending and removed afterwards.
        QVERIFY(!QFile::exists(arquivoTrabalho()));

        // Shipping labels go through their own file, deleted as well.
        msgs.clear();
        // A job of header, copy and end lines only, which is enough to follow the shipping path.
        const QByteArray expedicao = TrabalhoPPLA(15, 1, 1).bytes();
        // Sending directly raises no message at all, unlike ImprimeEtiquetaLocal above.
        QVERIFY(EnviaTrabalho(expedicao, ArquivoTrabalho::Expedicao, porta));
        QVERIFY(msgs.isEmpty());
        // endsWith is used because the port file still holds the location label sent above.
        QVERIFY(leArquivo(porta).endsWith(expedicao));
        QCOMPARE(NomeArquivoTrabalho(ArquivoTrabalho::Expedicao), QString("etiqueta_expedicao.txt"));
        // The shipping job file lives in the same program folder as etiqueta.txt.
        QCOMPARE(CaminhoArquivoTrabalho(ArquivoTrabalho::Expedicao), QDir(dir.path()).filePath("etiqueta_expedicao.txt"));
        QVERIFY(!QFile::exists(dir.filePath("etiqueta_expedicao.txt")));
    }

    void portRefuses_data()
    {
        QTest::addColumn<QString>("destino");
        // A device path inside a folder that does not exist; the last check of portRefuses
        // confirms that sending does not create that folder.
        QTest::newRow("device that does not exist") << dir.filePath("sem-pasta/lp0");
        // The temporary folder itself, which exists but cannot be opened for writing as a port.
        QTest::newRow("a folder") << dir.path();
        // /dev/full opens but fails every write, so this row is added only where that device
        // exists.
        if (QFileInfo::exists("/dev/full"))
            QTest::newRow("device that takes nothing") << "/dev/full";
        // A port starting with lp: names a print queue, here one that does not exist.
        QTest::newRow("print queue that does not exist") << "lp:orvalen-fila-inexistente";
    }
    void portRefuses()
    {
        QFETCH(QString, destino);
        definePorta(destino);
        RecordingMessages msgs;
        QVERIFY(!ImprimeEtiquetaLocal(localA01()));
        // Two messages in order: the usual printer warning, then the failure, which names the
        // configured port in quotes.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.messages().at(0).text, AvisoImpressora());
        const Messages::Message& falha = msgs.last();
        QCOMPARE(falha.icon, Messages::Icon::Warning);
        QVERIFY2(falha.text.startsWith(QString::fromUtf8("A etiqueta não foi impressa: a porta de etiquetas \"") + destino + "\""),
                 qPrintable(falha.text));
        // No job file is left behind when sending fails either.
        QVERIFY(!QFile::exists(arquivoTrabalho()));
        QVERIFY(!QFileInfo::exists(dir.filePath("sem-pasta")));
    }

    void jobFileCannotBeWritten()
    {
        // A folder named like the job file makes writing that file fail before anything reaches
        // the port.
        QVERIFY(QDir(dir.path()).mkdir("etiqueta.txt")); // a folder in the job file's place
        RecordingMessages msgs;
        QVERIFY(!EnviaTrabalho(EtiquetaLocal(localA01()), ArquivoTrabalho::Etiqueta, porta));
        // The folder is removed before the checks, so a failing check does not leave it in place
        // for the tests that follow.
        QVERIFY(QDir(dir.path()).rmdir("etiqueta.txt"));
        // One message only: EnviaTrabalho does not show the printer warning, and the failure text
        // says the label was not sent.
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(QString::fromUtf8("Não foi possível gravar o arquivo da etiqueta")), qPrintable(msgs.last().text));
        QVERIFY(msgs.last().text.contains(QString::fromUtf8("não foi enviada à impressora")));
        QCOMPARE(leArquivo(porta), QByteArray()); // nothing sent
    }

    void withoutPort()
    {
        // An empty port value falls back to PortaSemConfiguracao, whose value depends on the
        // platform.
        definePorta(QString());
#ifdef Q_OS_WIN
        QCOMPARE(PortaEtiquetas(), QString("LPT1")); // the label printer's port, as always
#else
        QCOMPARE(PortaEtiquetas(), QString()); // no such port here: the preview instead
#endif
        QCOMPARE(PortaEtiquetas(), PortaSemConfiguracao());
        // Blanks around the configured value are trimmed.
        definePorta(" " + porta + " ");
        QCOMPARE(PortaEtiquetas(), porta);
    }

#ifndef Q_OS_WIN
    void previewWithoutPort()
    {
        // With no port configured on this platform, printing opens the preview instead and reports
        // that nothing was printed.
        definePorta(QString());
        RecordingMessages msgs;
        int mostradas = 0;
        // Runs in place of showing the dialog, once the dialog is built and filled, so its widgets
        // can be checked directly.
        TfrmVisualizaEtiqueta::executa = [&](TfrmVisualizaEtiqueta& d) {
            ++mostradas;
            QCOMPARE(d.windowTitle(), QString("Visualizar Etiqueta"));
            QCOMPARE(d.trabalho(), EtiquetaLocal(localA01()));
            QVERIFY(!d.btnImprimir->isEnabled());
            // The port caption tells the user where to configure the port.
            QVERIFY2(d.lblPorta->text().contains(QString::fromUtf8("(seção [Etiquetas], chave porta)")), qPrintable(d.lblPorta->text()));
            QCOMPARE(d.imagem().size(), QSize(812, 480));
            // Clicking a disabled button emits nothing, so the port must stay empty and the dialog
            // must not be accepted.
            d.btnImprimir->click(); // disabled: sends nothing
        };
        // Returns false because nothing was printed; the preview was shown once.
        QVERIFY(!ImprimeEtiquetaLocal(localA01()));
        QCOMPARE(mostradas, 1);
        QCOMPARE(msgs.texts(), QStringList{AvisoImpressora()});
        QCOMPARE(leArquivo(porta), QByteArray());
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }

    void portConfiguredWhilePreviewIsOpen()
    {
        definePorta(QString());
        RecordingMessages msgs;
        bool aceito = false;
        TfrmVisualizaEtiqueta::executa = [&](TfrmVisualizaEtiqueta& d) {
            QVERIFY(!d.btnImprimir->isEnabled());
            definePorta(porta); // the user writes the port into the program INI
            // QTRY_VERIFY keeps processing events until the button is enabled or its time-out
            // passes. The open dialog must therefore notice the INI change on its own.
            QTRY_VERIFY(d.btnImprimir->isEnabled());
            QVERIFY(d.lblPorta->text().contains(porta));
            d.btnImprimir->click();
            // Printing from the preview accepts the dialog, and ImprimeEtiquetaLocal then returns
            // true.
            aceito = d.result() == QDialog::Accepted;
        };
        QVERIFY(ImprimeEtiquetaLocal(localA01()));
        QVERIFY(aceito);
        QCOMPARE(msgs.texts(), QStringList{AvisoImpressora()});
        // The port configured while the preview was open is the one that receives the job.
        QCOMPARE(leArquivo(porta), EtiquetaLocal(localA01()));
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }

    // Another workstation started from the same program folder rewrites the job
    // file while this one sends: the port still gets this workstation's job.
    void sendsTheJobNotTheFile()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString recebido = bin.filePath("recebido");
        const QString lp = bin.filePath("lp");
        {
            // A script named lp, placed first on PATH, so a port beginning with lp: runs it
            // instead of a real queue.
            QFile script(lp);
            // The script first overwrites the shared job file. It then copies its last argument,
            // when that is an existing file other than the word raw, or else its standard input.
            // If the sender passed lp the job file's path, the copy would be the other
            // workstation's line and the comparison below would fail.
            QVERIFY(script.open(QIODevice::WriteOnly));
            // A print queue standing in: the other workstation's job lands in the
            // job file first, then the queue takes its file argument or its input.
            script.write(QStringLiteral("#!/bin/sh\n"
                                        "printf 'OUTRA ESTACAO\\r\\n' > '%1'\n"
                                        "ultimo=''\nfor a in \"$@\"; do ultimo=\"$a\"; done\n"
                                        "if [ \"$ultimo\" != raw ] && [ -f \"$ultimo\" ]; then cat \"$ultimo\" > '%2'; else cat > '%2'; fi\n")
                             .arg(arquivoTrabalho(), recebido)
                             .toLocal8Bit());
            script.close();
            // Owner read, write and execute, so the shell can run the script.
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // The script's folder is put in front of PATH, so this lp is found before any installed
        // one.
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        definePorta("lp:Argox");
        RecordingMessages msgs;
        const bool enviado = ImprimeEtiquetaLocal(localA01());
        // PATH is restored before any check, so a failing check cannot leave the test process with
        // the altered PATH.
        qputenv("PATH", path);
        QVERIFY2(enviado, qPrintable(msgs.texts().join('\n')));
        QCOMPARE(leArquivo(recebido), EtiquetaLocal(localA01()));
        QVERIFY(!QFile::exists(arquivoTrabalho())); // written, then deleted as before
    }

    // A printer port that takes nothing (the printer is off) is given up after
    // the port time-out with the usual warning; a named pipe nobody reads stands
    // in for it, one with a reader that never reads for a port that stalls.
    void stuckPortTimesOut_data()
    {
        QTest::addColumn<bool>("comLeitor");
        QTest::newRow("port never opens") << false;
        QTest::newRow("port stops taking data") << true;
    }
    void stuckPortTimesOut()
    {
        QFETCH(bool, comLeitor);
        const QString fifo = dir.filePath("porta-parada");
        // A pipe left behind by an earlier row would make mkfifo fail.
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        int leitor = -1;
        if (comLeitor)
            leitor = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK); // holds the pipe open, reads nothing
        QVERIFY(!comLeitor || leitor >= 0);
        definePorta(fifo);
        // The current time-out is saved and restored right after the send, so later tests see the
        // usual value.
        const auto antes = TempoLimitePorta();
        DefineTempoLimitePorta(std::chrono::milliseconds(300));
        // More than a pipe holds, so that the writer is left waiting when nobody reads.
        TrabalhoPPLA grande(17, 1, 2);
        // 4000 records of a 15-character header, 60 data characters and CRLF make 308,000 bytes.
        // That is well above what a pipe buffers, so the writer blocks.
        for (int i = 0; i < 4000; ++i)
            grande.registro("192200300010010", QString(60, QLatin1Char('X')));
        RecordingMessages msgs;
        // Without a reader, the open itself blocks, so the small label is enough. With the idle
        // reader, the large job is needed to block on writing.
        const bool enviado = EnviaTrabalho(comLeitor ? grande.bytes() : EtiquetaLocal(localA01()), ArquivoTrabalho::Etiqueta, fifo);
        DefineTempoLimitePorta(antes);
        // The reader is closed only after the send, so it is held open for the whole attempt.
        if (leitor >= 0)
            ::close(leitor);
        QFile::remove(fifo);
        QVERIFY(!enviado);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QVERIFY2(msgs.last().text.startsWith(QString::fromUtf8("A etiqueta não foi impressa: a porta de etiquetas \"") + fifo + "\""),
                 qPrintable(msgs.last().text));
        QVERIFY2(msgs.last().text.contains(QString::fromUtf8("a impressora não respondeu em 1 segundo")), qPrintable(msgs.last().text));
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }

    // A port that is slow to open but then reads gets the whole job.
    void latePortReceivesTheJob()
    {
        const QString fifo = dir.filePath("porta-lenta");
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray lido;
        QThread* impressora = QThread::create([&] {
            // The printer thread opens the pipe 100 ms late, and the sender's open blocks until
            // then. The send must wait for it rather than give up.
            QThread::msleep(100);
            QFile f(fifo);
            if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                lido = f.readAll();
        });
        impressora->start();
        RecordingMessages msgs;
        const bool enviado = EnviaTrabalho(EtiquetaLocal(localA01()), ArquivoTrabalho::Etiqueta, fifo);
        // Up to ten seconds for the reader; it finishes when the sender closes its end and readAll
        // reaches end of file.
        QVERIFY(impressora->wait(10000));
        delete impressora;
        QFile::remove(fifo);
        QVERIFY2(enviado, qPrintable(msgs.texts().join('\n')));
        QCOMPARE(lido, EtiquetaLocal(localA01()));
    }
#endif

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
        // The second argument true asks for the preview even though a port is configured; printing
        // from it sends the same fixture bytes.
        QVERIFY(ImprimeEtiquetaLocal(localA01(), true));
        QVERIFY(aceito);
        QCOMPARE(leArquivo(porta), leArquivo(QStringLiteral(ETIQUETAS_FIXTURES "/local_a01.txt")));
        QVERIFY(!QFile::exists(arquivoTrabalho()));
    }
};

QTEST_MAIN(TestEtiquetas)
#include "tst_etiquetas.moc"
