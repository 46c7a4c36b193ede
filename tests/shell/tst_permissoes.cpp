/*
 * Tests the permission layer: text clean-up, the base-name rule for second instances, whether a
 * group may open a screen or use a button, the record rights read from pseudo-components, the
 * enabling of a screen's buttons, and the registration of a screen and its buttons in
 * SIS_FORMULARIO and SIS_COMPONENTE. Fixtures are written and read through outra and linhas on a
 * second attachment, so each check sees only committed rows. The code under test runs on the
 * long-lived transacao. init empties the three permission tables before every test and cleanup
 * commits transacao after it, so no test sees another's rows.
 */
#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"
#include "shell/Permissoes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::db;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// A small screen: three registrable buttons (one nested in a group box, one
// "..." button known by its hint), one button with neither caption nor hint,
// and controls that are not buttons of the screen (a check box, an unnamed
// button, a tab widget's scroll arrows, an edit's clear button).
struct Tela {
    // Owns the screen; every control built below is a child of it and is destroyed with it.
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    QPushButton* btnGravar;
    QToolButton* btnPesquisar;
    QToolButton* btnSemTexto;
    QPushButton* btnImprimir;
    QCheckBox* chkAtivo;
    QPushButton* anonimo;
    QTabWidget* pcAbas;

    // Only the four buttons in botoes are meant to be registered; the check box, the button with
    // no object name, the tab widget's arrows and the line edit's clear button are controls that a
    // scan of the screen also meets.
    Tela(const QString& nome, const QString& titulo)
    {
        w->setObjectName(nome);
        w->setWindowTitle(titulo);
        auto* lay = new QVBoxLayout(w.get());
        btnGravar = new QPushButton(QStringLiteral("&Gravar"), w.get());
        btnGravar->setObjectName(QStringLiteral("btnGravar"));
        btnPesquisar = new QToolButton(w.get());
        btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
        // The caption "..." does not describe the button, so registration stores the tool tip,
        // "Pesquisar Fornecedor", as its caption.
        btnPesquisar->setText(QStringLiteral("..."));
        btnPesquisar->setToolTip(QStringLiteral("Pesquisar Fornecedor"));
        btnSemTexto = new QToolButton(w.get());
        btnSemTexto->setObjectName(QStringLiteral("btnSemTexto"));
        auto* grupo = new QGroupBox(QStringLiteral("Saída"), w.get());
        auto* layGrupo = new QVBoxLayout(grupo);
        // The spaces around this caption are trimmed at registration, giving "Imprimir".
        btnImprimir = new QPushButton(QStringLiteral(" Imprimir "), grupo);
        btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
        layGrupo->addWidget(btnImprimir);
        chkAtivo = new QCheckBox(QStringLiteral("Ativo"), w.get());
        chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
        anonimo = new QPushButton(QStringLiteral("Sem nome"), w.get());
        pcAbas = new QTabWidget(w.get());
        pcAbas->setObjectName(QStringLiteral("pcAbas"));
        pcAbas->addTab(new QWidget, QStringLiteral("Ficha"));
        auto* edit = new QLineEdit(w.get());
        edit->setObjectName(QStringLiteral("edtNome"));
        edit->setClearButtonEnabled(true);
        for (QWidget* c : {static_cast<QWidget*>(btnGravar), static_cast<QWidget*>(btnPesquisar), static_cast<QWidget*>(btnSemTexto),
                           static_cast<QWidget*>(grupo), static_cast<QWidget*>(chkAtivo), static_cast<QWidget*>(anonimo),
                           static_cast<QWidget*>(pcAbas), static_cast<QWidget*>(edit)})
            lay->addWidget(c);
    }
    // The four named buttons, in the order BotoesTela returns them.
    QList<QAbstractButton*> botoes() const { return {btnGravar, btnPesquisar, btnSemTexto, btnImprimir}; }
};

// A record screen's registration adds these after its buttons, in this order; cpfConsulta gives no
// record right in LeDireitosRegistro.
const QStringList pseudos{QStringLiteral("cpfIncluir"), QStringLiteral("cpfAlterar"), QStringLiteral("cpfExcluir"),
                          QStringLiteral("cpfConsulta"), QStringLiteral("cpfExportaExcel")};

} // namespace

// Lets QTest data columns and QFETCH carry FamiliaTela.
Q_DECLARE_METATYPE(FamiliaTela)

// Access to screens, buttons and record rights, and the registration of screens.
class TestPermissoes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Lives across tests; cleanup commits it so that its work is visible to later attachments.
    std::unique_ptr<Transaction> transacao; // the main window's default transaction

    // A statement on another attachment, committed (an administrator's editor).
    void outra(const QString& sql)
    {
        // A separate attachment with its own transaction commits at once, independent of
        // transacao.
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query::exec(t, sql);
        t.commit();
    }
    // Rows as another attachment sees them: what was committed.
    QStringList linhas(const QString& sql)
    {
        // Each row becomes its column values joined by '|', such as
        // "-1|frmMotivoMovimento|Motivos|2|S", which is the form the expected rows take.
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query q(t, sql);
        q.open();
        QStringList r;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.columnCount(); ++i)
                cols << q.value(i).toString();
            r << cols.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList componentes()
    {
        // Only application 2's components, highest id first, so the first one registered (-1)
        // comes first.
        return linhas(QStringLiteral("select c.ID_COMPONENTE, c.ID_FORM, c.NM_COMPONENTE, c.NM_CLASSE, c.DS_CAPTION, c.ST_ATIVO, "
                                     "c.ST_MODIFICADO from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM "
                                     "where f.ID_APLICATIVO = 2 order by c.ID_COMPONENTE desc"));
    }
    QStringList formularios()
    {
        return linhas(QStringLiteral("select ID_FORM, NM_FORM, DS_CAPTION, ID_APLICATIVO, ST_MODIFICADO from SIS_FORMULARIO "
                                     "where ID_APLICATIVO = 2 order by ID_FORM desc"));
    }
    void concede(int id, int grupo, int componente)
    {
        // The columns are the grant id, the group and the component id.
        outra(QStringLiteral("insert into SIS_EVENTO_AUTORIZADO values (%1, %2, %3)").arg(id).arg(grupo).arg(componente));
    }
    // The fixed permissions of the lookup tests:
    // frmMotivoMovimento (application 2) with btnGravar -1 and cpfIncluir -2,
    // frmOutro (application 3) with btnGravar -3;
    // group 2 holds -1, group 3 holds -3.
    void permissoesFixas()
    {
        outra("insert into SIS_FORMULARIO values (-1, 'frmMotivoMovimento', 'Motivos', 2, 'S')");
        outra("insert into SIS_FORMULARIO values (-2, 'frmOutro', 'Outro', 3, 'S')");
        outra("insert into SIS_COMPONENTE values (-1, -1, 'btnGravar', 'TBitBtn', 'Gravar', 'S', 'S')");
        outra("insert into SIS_COMPONENTE values (-2, -1, 'cpfIncluir', 'cpfIncluir', 'Incluir', 'S', 'S')");
        outra("insert into SIS_COMPONENTE values (-3, -2, 'btnGravar', 'TBitBtn', 'Gravar', 'S', 'S')");
        // Group 2's grant on -1 is its only right on frmMotivoMovimento; cpfIncluir is registered
        // but not granted to anyone.
        concede(1, 2, -1);
        concede(2, 3, -3);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        // Groups 2 and 3 exist for the whole run; only the permission tables are emptied between
        // tests.
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (2, 'Expedição')");
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (3, 'Comercial')");
        transacao = std::make_unique<Transaction>(fx->db());
    }
    void init()
    {
        // Grants are removed first, then components, then forms, so each table is emptied before
        // the one its rows point at.
        outra("delete from SIS_EVENTO_AUTORIZADO");
        outra("delete from SIS_COMPONENTE");
        outra("delete from SIS_FORMULARIO");
    }
    void cleanup()
    {
        // Commits what transacao did, so that the next init, on another attachment, sees those
        // rows and can delete them.
        if (transacao->isActive())
            transacao->commit();
    }
    void cleanupTestCase()
    {
        transacao.reset();
        fx.reset();
    }

    // ---------------------------------------------------------------- texts and names

    void retiraCaracteresEspeciais_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("acelerador") << "&Gravar" << "Gravar";
        // Apostrophes and ampersands are dropped wherever they occur and spaces are kept, so both
        // spaces around & remain.
        QTest::newRow("apóstrofo e e-comercial") << "D'água & Cia" << "Dágua  Cia";
        QTest::newRow("repetidos") << "&&x''y" << "xy";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("nada a tirar") << "Exportar para Excel" << "Exportar para Excel";
    }
    void retiraCaracteresEspeciais()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(RetiraCaracteresEspeciais(texto), esperado);
    }

    void nomeFormCadastro_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sem _") << "frmMotivoMovimento" << "frmMotivoMovimento";
        QTest::newRow("segunda instância") << "frmMotivoMovimento_1" << "frmMotivoMovimento";
        // A suffix after the last '_' is cut when it has at most two characters: "frmX_12" loses
        // "_12", "frmX_abc" is kept whole, and "frmX_" loses only the '_'.
        QTest::newRow("dois depois do _") << "frmX_12" << "frmX";
        QTest::newRow("três depois do _ fica") << "frmX_abc" << "frmX_abc";
        QTest::newRow("último _ decide") << "frm_Abc_2" << "frm_Abc";
        QTest::newRow("_ no fim") << "frmX_" << "frmX";
    }
    void nomeFormCadastro()
    {
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        QCOMPARE(NomeFormCadastro(nome), esperado);
    }

    // ---------------------------------------------------------------- opening a screen

    void verificaPermissoes_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("abre");
        // One granted button in the screen's row is enough to open it.
        QTest::newRow("um botão concedido basta") << 2 << "frmMotivoMovimento" << true;
        QTest::newRow("grupo sem direito é recusado") << 3 << "frmMotivoMovimento" << false;
        QTest::newRow("grupo 1 não tem regra de abertura") << 1 << "frmMotivoMovimento" << false;
        // Group -1 opens even a screen with no SIS_FORMULARIO row.
        QTest::newRow("grupo -1 abre tela sem registro") << -1 << "frmNaoRegistrado" << true;
        QTest::newRow("direito de outro aplicativo não vale") << 3 << "frmOutro" << false;
        // The opening check cuts the name at the first '_', so "frmMotivoMovimento_ab_cde" becomes
        // "frmMotivoMovimento", unlike NomeFormCadastro, which looks at the last one.
        QTest::newRow("nome até o primeiro _") << 2 << "frmMotivoMovimento_1" << true;
        QTest::newRow("primeiro _, não o último") << 2 << "frmMotivoMovimento_ab_cde" << true;
        // The apostrophe stays part of the name that is looked up, so no row matches and access is
        // refused.
        QTest::newRow("apóstrofo no nome é dado") << 2 << "frm'Motivo" << false;
    }
    void verificaPermissoes()
    {
        QFETCH(int, grupo);
        QFETCH(QString, nome);
        QFETCH(bool, abre);
        permissoesFixas();
        RecordingMessages msgs;
        QCOMPARE(VerificaPermissoes(*transacao, grupo, nome, QStringLiteral("Motivos de Movimento")), abre);
        // VerificaUsuario agrees with VerificaPermissoes except for group -1, which it does not
        // accept.
        QCOMPARE(VerificaUsuario(*transacao, grupo, nome), abre && grupo != -1);
        if (abre) {
            QVERIFY(msgs.isEmpty());
        } else {
            // A refusal shows exactly one warning with an Ok button, naming the screen by the
            // caption that was passed in.
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, QString("Usuário sem permissão para acessar Motivos de Movimento"));
            QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
            QCOMPARE(msgs.last().buttons, Messages::Buttons::Ok);
        }
    }

    // ---------------------------------------------------------------- rights

    void temDireito_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("componente");
        QTest::addColumn<bool>("comAplicativo");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("concedido") << 2 << "frmMotivoMovimento" << "btnGravar" << true << true;
        QTest::newRow("registrado, não concedido") << 2 << "frmMotivoMovimento" << "cpfIncluir" << true << false;
        QTest::newRow("concedido a outro grupo") << 3 << "frmMotivoMovimento" << "btnGravar" << true << false;
        // TemDireito only reads grants, so group -1, which holds none, gets false here.
        QTest::newRow("grupo -1 não é consultado aqui") << -1 << "frmMotivoMovimento" << "btnGravar" << true << false;
        QTest::newRow("outro aplicativo") << 3 << "frmOutro" << "btnGravar" << true << false;
        // With comAplicativo false the application is not compared, so group 3's grant on
        // frmOutro, of application 3, counts.
        QTest::newRow("sem a condição do aplicativo") << 3 << "frmOutro" << "btnGravar" << false << true;
        // The quoted text is matched literally as a component name and finds no row.
        QTest::newRow("nome com apóstrofo") << 2 << "frmMotivoMovimento" << "btn' or 1=1 or 'x" << true << false;
    }
    void temDireito()
    {
        QFETCH(int, grupo);
        QFETCH(QString, form);
        QFETCH(QString, componente);
        QFETCH(bool, comAplicativo);
        QFETCH(bool, esperado);
        permissoesFixas();
        QCOMPARE(TemDireito(*transacao, grupo, form, componente, comAplicativo), esperado);
    }

    void estadoBotao_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("componente");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("concedido") << "2" << "btnGravar" << true;
        QTest::newRow("não concedido") << "2" << "cpfIncluir" << false;
        // EstadoBotao takes the group as text: "-1" enables any button, even one with no row,
        // while "1" and a non-number enable nothing here.
        QTest::newRow("grupo -1 sempre") << "-1" << "btnNenhum" << true;
        QTest::newRow("grupo 1 consulta") << "1" << "btnGravar" << false;
        QTest::newRow("grupo que não é número") << "x" << "btnGravar" << false;
    }
    void estadoBotao()
    {
        QFETCH(QString, grupo);
        QFETCH(QString, componente);
        QFETCH(bool, esperado);
        permissoesFixas();
        QCOMPARE(EstadoBotao(*transacao, grupo, QStringLiteral("frmMotivoMovimento"), componente), esperado);
    }

    void direitosRegistro_data()
    {
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QStringList>("concedidos"); // to group 2
        QTest::addColumn<bool>("incluir");
        QTest::addColumn<bool>("alterar");
        QTest::addColumn<bool>("excluir");
        QTest::addColumn<bool>("excel");
        const QStringList quatro{"cpfIncluir", "cpfAlterar", "cpfExcluir", "cpfExportaExcel"};
        QTest::newRow("nenhum") << 2 << QStringList() << false << false << false << false;
        QTest::newRow("incluir e exportar") << 2 << QStringList{"cpfIncluir", "cpfExportaExcel"} << true << false << false << true;
        QTest::newRow("alterar e excluir") << 2 << QStringList{"cpfAlterar", "cpfExcluir"} << false << true << true << false;
        QTest::newRow("os quatro") << 2 << quatro << true << true << true << true;
        // cpfConsulta granted on its own gives none of the four record rights.
        QTest::newRow("consulta não dá direito de registro") << 2 << QStringList{"cpfConsulta"} << false << false << false << false;
        QTest::newRow("concedidos a outro grupo") << 3 << quatro << false << false << false << false;
        QTest::newRow("grupo 1 consulta") << 1 << quatro << false << false << false << false;
        // Group -1 has every record right without any grant.
        QTest::newRow("grupo -1 tem todos") << -1 << QStringList() << true << true << true << true;
    }
    void direitosRegistro()
    {
        QFETCH(int, grupo);
        QFETCH(QStringList, concedidos);
        QFETCH(bool, incluir);
        QFETCH(bool, alterar);
        QFETCH(bool, excluir);
        QFETCH(bool, excel);
        outra("insert into SIS_FORMULARIO values (-1, 'frmMotivoMovimento', 'Motivos', 2, 'S')");
        for (int i = 0; i < pseudos.size(); ++i) {
            // Pseudo-component i gets id -1 - i (cpfIncluir -1 through cpfExportaExcel -5), and
            // when it is granted its grant id is i + 1.
            outra(QStringLiteral("insert into SIS_COMPONENTE values (%1, -1, '%2', '%2', 'x', 'S', 'S')").arg(-1 - i).arg(pseudos[i]));
            if (concedidos.contains(pseudos[i]))
                concede(i + 1, 2, -1 - i);
        }
        const DireitosRegistro d = LeDireitosRegistro(*transacao, grupo, QStringLiteral("frmMotivoMovimento"));
        QCOMPARE(d.incluir, incluir);
        QCOMPARE(d.alterar, alterar);
        QCOMPARE(d.excluir, excluir);
        QCOMPARE(d.bGerarExcel, excel);
        // The same rights on another screen are not these.
        if (grupo != -1)
            QCOMPARE(LeDireitosRegistro(*transacao, grupo, QStringLiteral("frmOutraTela")), (DireitosRegistro{false, false, false, false}));
    }

    // ---------------------------------------------------------------- buttons

    void botoesTela()
    {
        Tela t(QStringLiteral("frmMotivoMovimento"), QStringLiteral("Motivos"));
        QStringList nomes;
        for (QAbstractButton* b : BotoesTela(t.w.get()))
            nomes << b->objectName();
        // Only the four named push and tool buttons appear; the check box, the unnamed button, the
        // tab arrows and the clear button are skipped, and the nested btnImprimir comes after
        // btnSemTexto, where its group box sits.
        QCOMPARE(nomes, QStringList({"btnGravar", "btnPesquisar", "btnSemTexto", "btnImprimir"}));
        // A null screen gives an empty list.
        QVERIFY(BotoesTela(nullptr).isEmpty());
    }

    void pcPermissaoAcesso_data()
    {
        QTest::addColumn<FamiliaTela>("familia");
        QTest::addColumn<int>("grupo");
        QTest::addColumn<int>("aplicativo");   // of the screen's row
        QTest::addColumn<QStringList>("concedidos"); // to group 2
        QTest::addColumn<QStringList>("habilitados");
        const QStringList todos{"btnGravar", "btnPesquisar", "btnSemTexto", "btnImprimir"};
        // Record screens enable only the granted buttons for an ordinary group, all of them for
        // group 1, and none for group -1.
        QTest::newRow("cadastro: só o concedido") << FamiliaTela::Cadastro << 2 << 2 << QStringList{"btnGravar", "btnImprimir"}
                                                  << QStringList{"btnGravar", "btnImprimir"};
        QTest::newRow("cadastro: nenhum concedido") << FamiliaTela::Cadastro << 2 << 2 << QStringList() << QStringList();
        QTest::newRow("cadastro: grupo 1 habilita todos") << FamiliaTela::Cadastro << 1 << 2 << QStringList() << todos;
        QTest::newRow("cadastro: grupo -1 consulta") << FamiliaTela::Cadastro << -1 << 2 << QStringList() << QStringList();
        QTest::newRow("cadastro: outro aplicativo não vale") << FamiliaTela::Cadastro << 2 << 3 << QStringList{"btnGravar"} << QStringList();
        // Report and processing screens reverse the special groups: -1 enables every button and 1
        // enables none.
        QTest::newRow("relatório: grupo -1 habilita todos") << FamiliaTela::Relatorio << -1 << 2 << QStringList() << todos;
        QTest::newRow("relatório: grupo 1 consulta") << FamiliaTela::Relatorio << 1 << 2 << QStringList() << QStringList();
        QTest::newRow("relatório: só o concedido") << FamiliaTela::Relatorio << 2 << 2 << QStringList{"btnPesquisar"}
                                                   << QStringList{"btnPesquisar"};
        QTest::newRow("processamento: grupo -1 habilita todos") << FamiliaTela::Processamento << -1 << 2 << QStringList() << todos;
        QTest::newRow("processamento: só o concedido") << FamiliaTela::Processamento << 2 << 2 << QStringList{"btnSemTexto"}
                                                       << QStringList{"btnSemTexto"};
        QTest::newRow("simples: grupo 1 habilita todos") << FamiliaTela::Padrao << 1 << 2 << QStringList() << todos;
        // Plain screens do not compare the application, so a grant on a row of application 3 still
        // enables btnGravar.
        QTest::newRow("simples: sem a condição do aplicativo") << FamiliaTela::Padrao << 2 << 3 << QStringList{"btnGravar"}
                                                               << QStringList{"btnGravar"};
    }
    void pcPermissaoAcesso()
    {
        QFETCH(FamiliaTela, familia);
        QFETCH(int, grupo);
        QFETCH(int, aplicativo);
        QFETCH(QStringList, concedidos);
        QFETCH(QStringList, habilitados);
        Tela t(QStringLiteral("frmMotivoMovimento"), QStringLiteral("Motivos"));
        outra(QStringLiteral("insert into SIS_FORMULARIO values (-1, 'frmMotivoMovimento', 'Motivos', %1, 'S')").arg(aplicativo));
        int id = -1;
        for (QAbstractButton* b : t.botoes()) {
            // Buttons get ids -1 to -4 in botoes order, and the grant on id -n gets the positive
            // grant id n.
            outra(QStringLiteral("insert into SIS_COMPONENTE values (%1, -1, '%2', 'QPushButton', 'x', 'S', 'S')").arg(id).arg(b->objectName()));
            if (concedidos.contains(b->objectName()))
                concede(-id, 2, id);
            // Every button starts in the opposite state, so that both directions are seen.
            b->setEnabled(!habilitados.contains(b->objectName()));
            --id;
        }
        // These controls get fixed states beforehand, so that any change PcPermissaoAcesso made to
        // them would show in the checks below.
        t.chkAtivo->setEnabled(false);
        t.anonimo->setEnabled(false);
        const QList<QToolButton*> partes = t.pcAbas->tabBar()->findChildren<QToolButton*>();
        QVERIFY(!partes.isEmpty()); // the tab bar's scroll arrows
        for (QToolButton* p : partes)
            p->setEnabled(true);

        PcPermissaoAcesso(*transacao, t.w.get(), grupo, familia);

        QStringList vistos;
        for (QAbstractButton* b : t.botoes())
            if (b->isEnabled())
                vistos << b->objectName();
        QCOMPARE(vistos, habilitados);
        // What is not a button of the screen is left alone.
        QVERIFY(!t.chkAtivo->isEnabled());
        QVERIFY(!t.anonimo->isEnabled());
        for (QToolButton* p : partes)
            QVERIFY(p->isEnabled());
    }

    // ---------------------------------------------------------------- registration

    void registro_data()
    {
        QTest::addColumn<int>("formExistente");        // a screen of another application already there (0: none)
        QTest::addColumn<int>("componenteExistente");  // a component of it (0: none)
        QTest::addColumn<bool>("cadastro");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("form");             // the expected SIS_FORMULARIO row
        QTest::addColumn<QStringList>("esperados");    // the expected SIS_COMPONENTE rows of application 2

        // Builds the expected SIS_COMPONENTE rows. The three described buttons get ids counting
        // down from primeiro, and a record screen adds the five pseudo-components after them.
        // btnSemTexto has neither caption nor hint and is not registered.
        const auto rows = [](int primeiro, bool cadastro, int idForm) {
            QStringList r;
            const QString f = QString::number(idForm);
            const QList<QStringList> botoes{{"btnGravar", "QPushButton", "Gravar"},
                                            {"btnPesquisar", "QToolButton", "Pesquisar Fornecedor"},
                                            {"btnImprimir", "QPushButton", "Imprimir"}};
            int id = primeiro;
            for (const QStringList& b : botoes)
                r << QStringList{QString::number(id--), f, b[0], b[1], b[2], "S", "S"}.join('|');
            if (cadastro) {
                const QStringList captions{"Incluir", "Alterar", "Excluir", "Consulta", "Exportar para Excel"};
                for (int i = 0; i < pseudos.size(); ++i)
                    r << QStringList{QString::number(id--), f, pseudos[i], pseudos[i], captions[i], "S", "S"}.join('|');
            }
            return r;
        };
        // The form caption is cut before the first " -" and keeps its trailing space, so "Motivos
        // de Movimento - Cadastro" is stored as "Motivos de Movimento ".
        QTest::newRow("tabelas vazias") << 0 << 0 << true << "Motivos de Movimento - Cadastro"
                                        << "-1|frmMotivoMovimento|Motivos de Movimento |2|S" << rows(-1, true, -1);
        // New keys go below the lowest existing ones: a form at -7 gives -8 and a component at -30
        // gives -31, whatever application owns them.
        QTest::newRow("abaixo das chaves existentes") << -7 << -30 << true << "Motivos de Movimento"
                                                      << "-8|frmMotivoMovimento|Motivos de Movimento|2|S" << rows(-31, true, -8);
        // Only negative keys count, so positive existing keys still let numbering start at -1.
        QTest::newRow("chaves positivas não contam") << 5 << 9 << true << "Motivos"
                                                     << "-1|frmMotivoMovimento|Motivos|2|S" << rows(-1, true, -1);
        QTest::newRow("tela que não é de cadastro") << 0 << 0 << false << "Sobre"
                                                    << "-1|frmMotivoMovimento|Sobre|2|S" << rows(-1, false, -1);
        QTest::newRow("caption sem & e apóstrofo, até o primeiro -") << 0 << 0 << true << "Água d'&Ouro - Lista - X"
                                                                     << "-1|frmMotivoMovimento|Água dOuro |2|S" << rows(-1, true, -1);
        // A hyphen with no space before it does not cut the caption.
        QTest::newRow("hífen sem espaço antes fica") << 0 << 0 << true << "Auto-Peças"
                                                     << "-1|frmMotivoMovimento|Auto-Peças|2|S" << rows(-1, true, -1);
    }
    void registro()
    {
        QFETCH(int, formExistente);
        QFETCH(int, componenteExistente);
        QFETCH(bool, cadastro);
        QFETCH(QString, titulo);
        QFETCH(QString, form);
        QFETCH(QStringList, esperados);
        if (formExistente != 0)
            outra(QStringLiteral("insert into SIS_FORMULARIO values (%1, 'frmAlheio', 'Alheio', 3, 'N')").arg(formExistente));
        if (componenteExistente != 0)
            outra(QStringLiteral("insert into SIS_COMPONENTE values (%1, %2, 'btnAlheio', 'TBitBtn', 'Alheio', 'S', 'N')")
                      .arg(componenteExistente)
                      .arg(formExistente));
        Tela t(QStringLiteral("frmMotivoMovimento"), titulo);
        QWidget painel;
        painel.show();

        // Nobody but the registration user registers.
        QVERIFY(!IncluiObjetos(*transacao, -1, t.w.get(), cadastro, &painel));
        // A refused registration leaves the panel visible and writes nothing.
        QVERIFY(painel.isVisible());
        QVERIFY(formularios().isEmpty());

        for (int vez = 1; vez <= 2; ++vez) { // the second registration keeps every id
            // A successful registration returns true, hides the panel and commits, which
            // formularios and componentes, reading on another attachment, confirm.
            QVERIFY(IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), cadastro, &painel));
            QVERIFY(!painel.isVisible());
            // Seen from another attachment: everything is committed.
            QCOMPARE(formularios(), QStringList{form});
            QCOMPARE(componentes(), esperados);
        }
        // The other application's rows are untouched.
        if (componenteExistente != 0)
            QCOMPARE(linhas(QStringLiteral("select ID_FORM, ST_ATIVO, ST_MODIFICADO from SIS_COMPONENTE where ID_COMPONENTE = %1")
                                .arg(componenteExistente)),
                     QStringList{QStringLiteral("%1|S|N").arg(formExistente)});
    }

    void registroAtualizaCaptions()
    {
        Tela t(QStringLiteral("frmMotivoMovimento"), QStringLiteral("Motivos"));
        IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), true);
        // Clearing ST_MODIFICADO shows which rows the next registration writes again.
        outra("update SIS_FORMULARIO set ST_MODIFICADO = 'N'");
        outra("update SIS_COMPONENTE set ST_MODIFICADO = 'N'");
        t.w->setWindowTitle(QStringLiteral("Motivos de Movimento"));
        t.btnGravar->setText(QStringLiteral("&Salvar"));
        t.btnPesquisar->setText(QString()); // empty caption: the hint
        t.btnPesquisar->setToolTip(QStringLiteral("Buscar Fornecedor"));
        t.btnSemTexto->setToolTip(QStringLiteral("Limpar")); // now it has a description
        IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), true);
        // The form's new title replaces the old one, and the row is flagged 'S' again.
        QCOMPARE(formularios(), QStringList{"-1|frmMotivoMovimento|Motivos de Movimento|2|S"});
        const QStringList c = componentes();
        QCOMPARE(c.size(), 9);
        QCOMPARE(c[0], QString("-1|-1|btnGravar|QPushButton|Salvar|S|S"));
        QCOMPARE(c[1], QString("-2|-1|btnPesquisar|QToolButton|Buscar Fornecedor|S|S"));
        QCOMPARE(c[2], QString("-3|-1|btnImprimir|QPushButton|Imprimir|S|S"));
        QCOMPARE(c[3], QString("-4|-1|cpfIncluir|cpfIncluir|Incluir|S|N")); // pseudo-components: only reactivated
        // Once it has a hint, btnSemTexto is registered and takes -9, below the pseudo-components'
        // -4 to -8.
        QCOMPARE(c[8], QString("-9|-1|btnSemTexto|QToolButton|Limpar|S|S"));
    }

    void segundaInstanciaRegistraONomeBase()
    {
        Tela t(QStringLiteral("frmMotivoMovimento_1"), QStringLiteral("Motivos"));
        // A second instance named "_1" registers under the base name; as it is not a record
        // screen, only its three described buttons are added.
        IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), false);
        QCOMPARE(formularios(), QStringList{"-1|frmMotivoMovimento|Motivos|2|S"});
        QCOMPARE(componentes().size(), 3);
    }

    void nomeQueIncluiFormNaoCortaNaoRegistraComponentes()
    {
        // IncluiForm keeps "frmX_abc"; IncluiEventos looks for "frmX", which has no row.
        Tela t(QStringLiteral("frmX_abc"), QStringLiteral("X"));
        IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), true);
        QCOMPARE(formularios(), QStringList{"-1|frmX_abc|X|2|S"});
        QVERIFY(componentes().isEmpty());
    }

    void semTelaAtivaNadaRegistra()
    {
        QWidget painel;
        painel.show();
        // Without a screen nothing is registered and false is returned, yet the panel is still
        // hidden.
        QVERIFY(!IncluiObjetos(*transacao, UsuarioCadastro, nullptr, true, &painel));
        QVERIFY(!painel.isVisible());
        // IncluiForm returns 0 for a null screen, and IncluiEventos with a null screen writes
        // nothing.
        QCOMPARE(IncluiForm(*transacao, nullptr), 0);
        IncluiEventos(*transacao, nullptr, true);
        QVERIFY(formularios().isEmpty());
    }

    void componenteSumido_data()
    {
        QTest::addColumn<QStringList>("concedidos"); // among the three buttons that vanish
        QTest::newRow("nenhum concedido") << QStringList();
        QTest::newRow("o do meio concedido") << QStringList{"btnPesquisar"};
        QTest::newRow("primeiro e último concedidos") << QStringList{"btnGravar", "btnImprimir"};
        QTest::newRow("todos concedidos") << QStringList{"btnGravar", "btnPesquisar", "btnImprimir"};
    }
    void componenteSumido()
    {
        QFETCH(QStringList, concedidos);
        // Held by pointer so that single buttons can be deleted from the screen.
        auto t = std::make_unique<Tela>(QStringLiteral("frmMotivoMovimento"), QStringLiteral("Motivos"));
        IncluiObjetos(*transacao, UsuarioCadastro, t->w.get(), true);
        const QHash<QString, int> ids{{"btnGravar", -1}, {"btnPesquisar", -2}, {"btnImprimir", -3}};
        int ev = 1;
        for (const QString& n : concedidos)
            concede(ev++, 2, ids[n]);
        // Grant ids continue after the button grants; -4 is cpfIncluir, which the screen still
        // registers.
        concede(ev++, 3, -4); // a pseudo-component granted: it stays active

        delete t->btnGravar;
        delete t->btnPesquisar;
        delete t->btnImprimir;
        // With the three buttons gone, rows of ungranted ones are deleted, while rows with a grant
        // stay but become inactive and keep their grants.
        IncluiObjetos(*transacao, UsuarioCadastro, t->w.get(), true);

        QStringList esperados;
        for (const QString& n : {QStringLiteral("btnGravar"), QStringLiteral("btnPesquisar"), QStringLiteral("btnImprimir")})
            if (concedidos.contains(n))
                esperados << QStringLiteral("%1|%2|N").arg(ids[n]).arg(n);
        for (int i = 0; i < pseudos.size(); ++i)
            esperados << QStringLiteral("%1|%2|S").arg(-4 - i).arg(pseudos[i]);
        QCOMPARE(linhas("select ID_COMPONENTE, NM_COMPONENTE, ST_ATIVO from SIS_COMPONENTE order by ID_COMPONENTE desc"), esperados);
        // Every grant survives: one per granted button, plus the pseudo-component's.
        QCOMPARE(linhas("select count(*) from SIS_EVENTO_AUTORIZADO"), QStringList{QString::number(concedidos.size() + 1)});
        QVERIFY(transacao->isActive()); // the failed deletes did not end the transaction

        // A button that comes back takes its old row again.
        auto* volta = new QPushButton(QStringLiteral("Pesquisar"), t->w.get());
        volta->setObjectName(QStringLiteral("btnPesquisar"));
        IncluiObjetos(*transacao, UsuarioCadastro, t->w.get(), true);
        // A granted button kept its row and gets it back reactivated; an ungranted one lost its
        // row and gets a new id below every existing one.
        const QStringList pesquisar = linhas("select ID_COMPONENTE, ST_ATIVO from SIS_COMPONENTE where NM_COMPONENTE = 'btnPesquisar'");
        QCOMPARE(pesquisar.size(), 1);
        if (concedidos.contains("btnPesquisar"))
            QCOMPARE(pesquisar[0], QString("-2|S"));
        else
            QCOMPARE(pesquisar[0], QString("-9|S")); // below the pseudo-components' -8
    }

    void chaveTomadaPorOutraEstacao()
    {
        // Another registration took -1 in both tables and has not committed yet:
        // this one cannot see it, collides, and takes the next key down.
        auto db = fx->attachAgain();
        Transaction outraEstacao(*db);
        // -1 is the key this registration would choose on empty tables, and it is taken here by a
        // transaction that has not committed.
        Query::exec(outraEstacao, "insert into SIS_FORMULARIO values (-1, 'frmAlheio', 'Alheio', 2, 'S')");
        Query::exec(outraEstacao, "insert into SIS_COMPONENTE values (-1, -1, 'btnAlheio', 'QPushButton', 'Alheio', 'S', 'S')");

        Tela t(QStringLiteral("frmMotivoMovimento"), QStringLiteral("Motivos"));
        IncluiObjetos(*transacao, UsuarioCadastro, t.w.get(), false);
        // Committed only after the registration has chosen its keys.
        outraEstacao.commit();

        // The registration moved down to -2 for the form and -2 to -4 for its buttons, all
        // pointing at form -2.
        QCOMPARE(linhas("select ID_FORM, NM_FORM from SIS_FORMULARIO order by ID_FORM desc"),
                 QStringList({"-1|frmAlheio", "-2|frmMotivoMovimento"}));
        QCOMPARE(linhas("select ID_COMPONENTE, ID_FORM, NM_COMPONENTE from SIS_COMPONENTE order by ID_COMPONENTE desc"),
                 QStringList({"-1|-1|btnAlheio", "-2|-2|btnGravar", "-3|-2|btnPesquisar", "-4|-2|btnImprimir"}));
    }
};

QTEST_MAIN(TestPermissoes)
#include "tst_permissoes.moc"
