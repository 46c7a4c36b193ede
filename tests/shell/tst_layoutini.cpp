/*
 * Checks how screen layouts stored in the program INI are parsed and applied. The values test
 * drives LeLayoutTela and LePosicaoTela directly on text. The two screen tests first open a screen
 * on an erased INI section to record its design geometry, and close it so that a layout is
 * written. They then overwrite one key with a damaged value and reopen. A damaged value must raise
 * no message and keep the designed geometry, and closing must replace it with a parseable value;
 * fechaTudo has to run between openings because layouts are written on close.
 */
#include "support/JanelaDeTeste.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "forms/LayoutIni.h"
#include "forms/TfrmParametros.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmPadrao.h"
#include "stock/TfrmMotivoMovimento.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using platform::IniFile;
using platform::widgets::RecordingMessages;

// Screen layouts read from the program INI: a damaged value leaves the screen
// as designed, and the screen opens all the same.
class TestLayoutIni : public QObject, public JanelaDeTeste {
    Q_OBJECT


    QString ini() const { return platform::os::programIniPath(dir.filePath("orvalenArmazenagem")); }

    // Closing is not immediate, so the subwindow list is polled until it is empty; the INI reads
    // that follow depend on the close having written its layout.
    void fechaTudo()
    {
        w->mdi->closeAllSubWindows();
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
    }

    // Each value fails LeLayoutTela: too few fields, a non-number, an empty string, zero height,
    // negative width, or a separator other than a comma.
    static QStringList danificados() { return {"10,20", "10,20,abc,400", "", "a,b,c,d", "10,20,0,400", "10,20,300,-5", "10;20;300;400"}; }

private slots:
    void initTestCase() { montaJanela(QSize(1200, 800)); }
    void cleanupTestCase() { desmontaJanela(); }

    // Fields are top,left,height,width and an optional state, and the rect is built as (left, top,
    // width, height), so "10,20,300,400" gives QRect(20, 10, 400, 300).
    void values_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("comEstado");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QRect>("geometria");
        QTest::addColumn<int>("estado");
        QTest::newRow("record view") << "10,20,300,400" << false << true << QRect(20, 10, 400, 300) << 0;
        QTest::newRow("table view maximised") << "10,20,300,400,2" << true << true << QRect(20, 10, 400, 300) << 2;
        QTest::newRow("negative position, blanks") << "-8, -8 ,300,400" << false << true << QRect(-8, -8, 400, 300) << 0;
        // Without comEstado a fifth field is not read and the state stays 0; with comEstado the
        // state is required, and 2 is kept while 7 is rejected.
        QTest::newRow("extra fields ignored") << "10,20,300,400,1" << false << true << QRect(20, 10, 400, 300) << 0;
        QTest::newRow("two fields") << "10,20" << false << false << QRect() << 0;
        QTest::newRow("table view without state") << "10,20,300,400" << true << false << QRect() << 0;
        QTest::newRow("empty") << "" << false << false << QRect() << 0;
        QTest::newRow("not a number") << "10,20,abc,400" << false << false << QRect() << 0;
        QTest::newRow("fraction") << "10,20,300.5,400" << false << false << QRect() << 0;
        QTest::newRow("zero height") << "10,20,0,400" << false << false << QRect() << 0;
        QTest::newRow("negative width") << "10,20,300,-400" << false << false << QRect() << 0;
        QTest::newRow("unknown state") << "10,20,300,400,7" << true << false << QRect() << 0;
        QTest::newRow("other separator") << "10;20;300;400" << false << false << QRect() << 0;
    }
    void values()
    {
        QFETCH(QString, valor);
        QFETCH(bool, comEstado);
        QFETCH(bool, valido);
        QFETCH(QRect, geometria);
        QFETCH(int, estado);
        const std::optional<LayoutTela> layout = LeLayoutTela(valor, comEstado);
        QCOMPARE(layout.has_value(), valido);
        if (layout) {
            QCOMPARE(layout->geometria, geometria);
            QCOMPARE(layout->estado, estado);
        }
        // LePosicaoTela reads only the first two fields, top then left, and rejects fewer than two
        // or a non-number among them.
        QCOMPARE(LePosicaoTela("10,20"), std::optional<QPoint>(QPoint(20, 10)));
        QCOMPARE(LePosicaoTela("10"), std::optional<QPoint>());
        QCOMPARE(LePosicaoTela("x,20,300,400"), std::optional<QPoint>());
    }

    void registerScreenOpensWithDamagedLayout_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        for (const QString& v : danificados()) {
            QTest::newRow(qPrintable("Ficha=" + v)) << "Ficha" << v;
            QTest::newRow(qPrintable("Tabela=" + v)) << "Tabela" << v;
        }
    }
    void registerScreenOpensWithDamagedLayout()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        // The design layout: what a first opening shows and writes.
        IniFile(ini()).eraseSection("frmMotivoMovimento");
        auto abre = [&] {
            return qobject_cast<TfrmMotivoMovimento*>(
                w->AbreTela(QStringLiteral("frmMotivoMovimento"), [] { return new TfrmMotivoMovimento(); }));
        };
        // The first opening on an empty section shows the design layout, and closing it must write
        // a Tabela value, as the check after fechaTudo shows.
        auto* tela = abre();
        QVERIFY(tela);
        // The layout sets the subwindow's geometry, not the screen widget's, so that is what gets
        // compared.
        const QRect projetoFicha = tela->parentWidget()->geometry();
        fechaTudo();
        QVERIFY(!IniFile(ini()).readString("frmMotivoMovimento", "Tabela").isEmpty());

        // Only the chosen key is damaged; the other key keeps the sound value the first close
        // wrote.
        IniFile(ini()).writeString("frmMotivoMovimento", chave, valor);
        RecordingMessages msgs;
        tela = abre();
        QVERIFY(tela);
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join('\n')));
        QMdiSubWindow* janela = w->mdi->activeSubWindow();
        QVERIFY(janela && janela->widget() == tela);
        // Index 0 is the record view, and the damaged value must not move the window away from its
        // design geometry.
        QCOMPARE(tela->pc->currentIndex(), 0);
        QCOMPARE(janela->geometry(), projetoFicha);
        // The table view and back: a usable window whatever the INI said.
        w->ExecutaTecla(Qt::Key_F12, Qt::NoModifier);
        QCOMPARE(tela->pc->currentIndex(), 1);
        QVERIFY(janela->width() > 0 && janela->height() > 0);
        QVERIFY(!janela->isMinimized());
        w->ExecutaTecla(Qt::Key_F12, Qt::NoModifier);
        QCOMPARE(tela->pc->currentIndex(), 0);
        QVERIFY(janela->width() > 0 && janela->height() > 0);
        QVERIFY(msgs.isEmpty());
        fechaTudo();
        // Closing wrote a sound value back.
        QVERIFY(LeLayoutTela(IniFile(ini()).readString("frmMotivoMovimento", chave), chave == "Tabela").has_value());
    }

    void parameterScreensOpenWithDamagedLayout_data()
    {
        QTest::addColumn<int>("familia");
        QTest::addColumn<QString>("valor");
        for (const QString& v : danificados()) {
            QTest::newRow(qPrintable("report, Ficha=" + v)) << 0 << v;
            QTest::newRow(qPrintable("processing, Ficha=" + v)) << 1 << v;
            // These four values all begin with a valid top,left pair, which a plain screen would
            // apply as its position, so for that family they are not damaged.
            if (!v.startsWith("10,20"))
                QTest::newRow(qPrintable("plain, Ficha=" + v)) << 2 << v; // plain screens read top and left only
        }
    }
    void parameterScreensOpenWithDamagedLayout()
    {
        QFETCH(int, familia);
        QFETCH(QString, valor);
        // Each family has its own section name, so one family's stored layout never feeds another.
        const QString nome = QStringLiteral("frmLayoutTeste%1").arg(familia);
        auto cria = [familia]() -> QWidget* {
            QWidget* f = familia == 0   ? static_cast<QWidget*>(new TfrmParametroRelatorio())
                         : familia == 1 ? static_cast<QWidget*>(new TfrmParametroProcessamento())
                                        : static_cast<QWidget*>(new TfrmFormPadrao());
            // 360x240 is the design size, and the second opening must keep it exactly.
            f->resize(360, 240);
            return f;
        };
        IniFile(ini()).eraseSection(nome);
        QWidget* f = w->AbreTela(nome, cria);
        QVERIFY(f);
        const QRect projeto = f->parentWidget()->geometry();
        fechaTudo();

        IniFile(ini()).writeString(nome, "Ficha", valor);
        RecordingMessages msgs;
        f = w->AbreTela(nome, cria);
        QVERIFY(f);
        QVERIFY(msgs.isEmpty());
        QCOMPARE(f->parentWidget()->geometry(), projeto);
        QCOMPARE(f->size(), QSize(360, 240));
        fechaTudo();
        QVERIFY(LeLayoutTela(IniFile(ini()).readString(nome, "Ficha")).has_value());
    }
};

QTEST_MAIN(TestLayoutIni)
#include "tst_layoutini.moc"
