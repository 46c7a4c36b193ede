/*
 * Keeps the workstation executable in step with the copy published in the update folder.
 * PreparaCaminhosAtualizacao must run first, because every other step reads the Caminhos it fills.
 * VerificaAtualizacao then handles the installer's marker file and downloads the updater when the
 * update folder lacks it. It also upgrades the database and reads its version columns. In mode 1
 * it compares the modification times of the local and published executables, and when they differ
 * it starts the updater detached and ends through the replaceable encerramento hook. A reason
 * handed back by the updater, held in falhaAtualizacao, suppresses that hand-over for one start.
 */
#include "app/Atualizacao.h"

#include "common/Configuracao.h"
#include "db/SchemaInstaller.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/net/Http.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

#include <cstdlib>

using namespace platform;
using platform::db::Query;
using platform::db::quoted;

// Read by CriaAtalhoDesktop, ProcessaArquivoExec, CopiaExecutaveisMestre and VerificaAtualizacao,
// so calling any of them before PreparaCaminhosAtualizacao works on empty strings.
CaminhosAtualizacao Caminhos;

namespace {

// The default ends the process at once, without returning to the event loop; DefineEncerramento
// swaps it so the hand-over can be observed without the process ending.
void (*encerramento)(int) = [](int codigo) { std::exit(codigo); };

// When this file sits in the program folder, VerificaAtualizacao warns and returns before anything
// else, the database version check included.
const QString MarcadorDesenvolvimento = QStringLiteral("DebugarSistema.tmp");
// Appended unchanged to the HTTPS address from EnderecoServidorAtualizacao to form the updater's
// download URL.
const QString CaminhoAtualizador = QStringLiteral("/update/Atualizacao/orvalen%20Zadevuv/orvalenAtualizador.exe");

QString atualizador()
{
    // Passed through os::executableName, the same treatment as the main program names compared in
    // ProcessaArquivoExec.
    return os::executableName(QStringLiteral("orvalenAtualizador.exe"));
}

QString emPasta(const QString& pasta, const QString& arquivo)
{
    // QDir::filePath joins the two with one separator, and returns the file unchanged when it is
    // already absolute.
    return QDir(pasta).filePath(arquivo);
}

// The program name with its extension changed (".exe" → ".ini"); without an
// extension the new one is appended.
QString trocaExtensao(const QString& nome, const QString& extensao)
{
    const QFileInfo info(nome);
    if (info.suffix().isEmpty())
        return nome + extensao;
    // Example: "prog.exe" with ".ini" has suffix "exe" (3 characters), so left(8 - 3 - 1 = 4)
    // gives "prog" and the result is "prog.ini"; only the text after the last dot is replaced, so
    // "a.b.exe" gives "a.b.ini".
    return nome.left(nome.size() - info.suffix().size() - 1) + extensao;
}

// The reason reported by the updater on this start; empty means no failure. Set through
// LeArgumentosAtualizacao, cleared by VerificaAtualizacao once shown.
QString falhaAtualizacao;

// Built per call so that each kind of request gets its own limit: reachability checks pass
// TempoLimiteVerificacaoServidor, downloads TempoLimiteDownloadParado.
net::HttpOptions opcoesHttp(int tempoLimite)
{
    net::HttpOptions o;
    // Certificates are verified: what is downloaded is then run. Only the program
    // INI can turn verification off, for an in-house server with its own certificate.
    o.verifyPeer = !ConfiguracaoPrograma().verificacaoCertificadoDesligada();
    o.timeoutSeconds = tempoLimite;
    return o;
}

} // namespace

void DefineEncerramento(void (*encerra)(int))
{
    encerramento = encerra;
}

void PreparaCaminhosAtualizacao(const QString& nomeBanco, const QString& iniConexao)
{
    Q_UNUSED(nomeBanco);
    const QFileInfo exe(CaminhoExecutavel());
    Caminhos.nomePrograma = exe.fileName();
    Caminhos.pastaPrograma = QDir::toNativeSeparators(exe.absolutePath());
    // Up to and including the next-to-last separator of the connection INI's path, then "Update".
    QString ini = iniConexao;
    // Backslashes become '/' so that Windows and Unix paths are split the same way below.
    ini.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int ultima = ini.lastIndexOf(QLatin1Char('/'));
    // Example: "C:\Sist\Dados\conexao.ini" becomes "C:/Sist/Dados/conexao.ini", ultima is the '/'
    // before conexao and penultima the one before Dados, so left(penultima + 1) + "Update" gives
    // "C:/Sist/Update". With ultima at 0, ultima - 1 would be -1, which lastIndexOf reads as "from
    // the end" and would find the same separator again; the guard gives -1 instead.
    const int penultima = ultima > 0 ? ini.lastIndexOf(QLatin1Char('/'), ultima - 1) : -1;
    QString pasta;
    if (penultima >= 0)
        pasta = ini.left(penultima + 1) + QStringLiteral("Update");
    else if (ultima >= 0)
        pasta = ini.left(ultima + 1) + QStringLiteral("Update");
    else
        pasta = QStringLiteral("Update");
    Caminhos.pastaAtualizacao = QDir::toNativeSeparators(pasta);
    // These two are what the updater receives in its @M and @E arguments.
    Caminhos.pastaAtualizacaoParam = QString(Caminhos.pastaAtualizacao).replace(QLatin1Char(' '), QStringLiteral("§"));
    Caminhos.pastaProgramaParam = QString(Caminhos.pastaPrograma).replace(QLatin1Char(' '), QStringLiteral("§"));
}

void VerificaVersaoBanco(db::Database& banco)
{
    // A database made by an earlier version gets the keys and the balance upkeep of this one.
    schema::upgrade(banco);
    db::Transaction tr(banco);
    // Looks in Firebird's column catalogue for TAB_PARAMETRO.VERSAO_ERP; a row means both version
    // columns were added on an earlier start.
    Query existe(tr, QStringLiteral(" sELECT r.* FROM RDB$RELATION_fields r                where                                                r.RDB$relation_name =")
                         + quoted(QStringLiteral("TAB_PARAMETRO")) + QStringLiteral(" and  r.RDB$field_name = ")
                         + quoted(QStringLiteral("VERSAO_ERP")));
    existe.open();
    const bool tem = existe.next();
    existe.close();
    if (tem) {
        // coalesce yields "Versao Inicial" for a null column. Only the first row of TAB_PARAMETRO
        // is read, and with no rows both texts become empty.
        Query v(tr, QStringLiteral(" sELECT coalesce(VERSAO_ERP,") + quoted(QStringLiteral("Versao Inicial"))
                        + QStringLiteral(") as coalesce from  TAB_PARAMETRO            "));
        v.open();
        sVersaoERP = v.next() ? v.value(0).toString() : QString();
        Query s(tr, QStringLiteral(" select script_rodado from tab_parametro"));
        s.open();
        sScriptRodado = s.next() ? s.value(0).toString() : QString();
        tr.commit();
        return;
    }
    // This branch adds both columns together, since the check above looks only at VERSAO_ERP.
    Query::exec(tr, QStringLiteral("alter table tab_parametro add script_rodado integer"));
    Query::exec(tr, QStringLiteral("alter table tab_parametro add VERSAO_ERP varchar(30)"));
    // The new columns are committed before the updates that fill them; commitRetaining keeps the
    // same transaction usable for the next statements.
    tr.commitRetaining();
    // script_rodado starts at the highest no_log_atualizacao in mov_log_atualizacao, or null when
    // that table has no rows.
    Query::exec(tr, QStringLiteral(" update tab_parametro a set a.script_rodado = (select max(a.no_log_atualizacao) from mov_log_atualizacao a)"));
    tr.commitRetaining();
    sVersaoERP = QStringLiteral("Versao Inicial");
    Query::exec(tr, QStringLiteral(" update tab_parametro a set a.VERSAO_ERP = ") + quoted(QStringLiteral("Versao Inicial")));
    tr.commitRetaining();
    Query s(tr, QStringLiteral(" select script_rodado from tab_parametro"));
    s.open();
    sScriptRodado = s.next() ? s.value(0).toString() : QString();
    tr.commit();
}

QString DataArquivo(const QString& arquivo)
{
    const QDateTime t = os::fileModified(arquivo);
    // A file that cannot be read, such as a missing one, gives an empty text, which
    // VerificaAtualizacao parses back into an invalid QDateTime.
    if (!t.isValid())
        return {};
    // The text has whole seconds only, so two files written within the same second compare equal
    // in VerificaAtualizacao.
    return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString PastaDesktop()
{
    return os::desktopFolder();
}

bool CriaAtalhoDesktop()
{
    const QString nome = Caminhos.nomePrograma;
#ifdef Q_OS_WIN
    // Example: "prog.exe" gives a shortcut named "Novo prog.lnk" on Windows and "Novo
    // prog.desktop" elsewhere.
    const QString atalho = PastaDesktop() + QStringLiteral("Novo ") + trocaExtensao(nome, QStringLiteral(".lnk"));
#else
    const QString atalho = PastaDesktop() + QStringLiteral("Novo ") + trocaExtensao(nome, QStringLiteral(".desktop"));
#endif
    // The launcher's title drops an ".exe" in any letter case ("Prog.EXE" gives "Prog"); any other
    // name is kept whole.
    const QString semExe = QFileInfo(nome).suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0
                               ? nome.left(nome.size() - 4)
                               : nome;
    return os::writeDesktopLauncher(atalho, semExe, emPasta(Caminhos.pastaPrograma, nome));
}

static void CopiaExecutaveisMestre(const QString& marcador)
{
    // The master folder comes from the marker INI itself; without a pastamestre entry nothing is
    // copied.
    const QString mestre = IniFile(marcador).readString(QStringLiteral("configuracao"), QStringLiteral("pastamestre"));
    if (mestre.isEmpty())
        return;
    QDir pasta(QString(mestre).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QStringList filtros = {QStringLiteral("*.exe"), QStringLiteral("*.EXE")};
    // Both letter cases are listed for case-sensitive file systems. A file already in the update
    // folder is never overwritten, so a name listed twice is copied once.
    for (const QFileInfo& f : pasta.entryInfoList(filtros, QDir::Files)) {
        const QString destino = emPasta(Caminhos.pastaAtualizacao, f.fileName());
        if (!QFileInfo::exists(destino))
            QFile::copy(f.absoluteFilePath(), destino);
    }
}

void ProcessaArquivoExec()
{
    const QString nome = Caminhos.nomePrograma;
    // For "prog.exe" the marker is "Exec-prog.ini"; the other form, "Exec-prog.exe", is removed
    // whatever happens.
    const QString marcador = emPasta(Caminhos.pastaPrograma, QStringLiteral("Exec-") + trocaExtensao(nome, QStringLiteral(".ini")));
    const QString marcadorAntigo = emPasta(Caminhos.pastaPrograma, QStringLiteral("Exec-") + nome);
    // Only the .ini marker triggers work: a desktop shortcut, plus, for the two main program
    // names, the master folder's executables. The marker is read by CopiaExecutaveisMestre before
    // it is deleted.
    if (QFileInfo::exists(marcador)) {
        CriaAtalhoDesktop();
        QFile::remove(marcadorAntigo);
        const QString principal = nome.toLower();
        if (principal == os::executableName(QStringLiteral("orvalenEmpresa.exe")).toLower()
            || principal == os::executableName(QStringLiteral("orvalenEmpresa4.exe")).toLower())
            CopiaExecutaveisMestre(marcador);
        QFile::remove(marcador);
    }
    // Also runs when there is no .ini marker, so the other form never survives a start.
    QFile::remove(marcadorAntigo);
}

bool SiteDisponivel(const QString& endereco)
{
    // The prefix test ignores letter case. HTTPS addresses get a GET through net::getOk; anything
    // else goes to UrlRespondeOk, which looks only at the status code.
    if (endereco.toUpper().startsWith(QLatin1String("HTTPS:")))
        return net::getOk(endereco, opcoesHttp(TempoLimiteVerificacaoServidor));
    return UrlRespondeOk(endereco);
}

bool UrlRespondeOk(const QString& endereco)
{
    QString url = endereco;
    const QString minusc = url.toLower();
    if (!minusc.startsWith(QLatin1String("http://")) && !minusc.startsWith(QLatin1String("https://")))
        url.prepend(QStringLiteral("http://"));
    const int codigo = net::status(url, opcoesHttp(TempoLimiteVerificacaoServidor));
    // Only 200 and 302 count as answering; every other code, 301 included, counts as down.
    return codigo == 200 || codigo == 302;
}

bool BaixaArquivo(const QString& endereco, const QString& arquivo)
{
    return net::download(endereco, arquivo, opcoesHttp(TempoLimiteDownloadParado));
}

QString EnderecoServidorAtualizacao()
{
    // The configuration holds only the host and path; the scheme is always https here. Callers
    // test the result with isEmpty.
    const QString https = QStringLiteral("https://") + ConfiguracaoPrograma().servidorAtualizacao();
    return SiteDisponivel(https) ? https : QString();
}

void DefineFalhaAtualizacao(const QString& motivo)
{
    falhaAtualizacao = motivo;
}

QString FalhaAtualizacao()
{
    return falhaAtualizacao;
}

void LeArgumentosAtualizacao(const QStringList& argumentos)
{
    // Example: arguments {"--falha-atualizacao", "disco cheio"} set the reason "disco cheio"; when
    // the flag is last or followed by a blank argument, the fixed text below is used.
    const int i = argumentos.indexOf(QLatin1String(ArgumentoFalhaAtualizacao));
    if (i < 0)
        return;
    const QString motivo = i + 1 < argumentos.size() ? argumentos.at(i + 1).trimmed() : QString();
    // The failure counts even when the updater gave no reason.
    DefineFalhaAtualizacao(motivo.isEmpty() ? QStringLiteral("motivo não informado") : motivo);
}

void MostraMensagemAviso(const QString& texto, bool confirmar, bool fecharApos5s)
{
    // With no QApplication, as in a console or test run, no window can be made, so nothing is
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* janela = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    janela->setObjectName(QStringLiteral("TfrmMensagemConfirmarGenerica"));
    // The dialog deletes itself when closed; without fecharApos5s nothing keeps a pointer to it
    // and it stays open until the user closes it.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowTitle(QStringLiteral("Aviso do Sistema"));
    auto* lblMensagem = new QLabel(texto, janela);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    auto* layout = new QVBoxLayout(janela);
    layout->addWidget(lblMensagem);
    Q_UNUSED(confirmar);
    janela->setFixedSize(540, 80);
    // show, repaint and processEvents paint the window at once, because the caller either sleeps
    // or goes on without returning to the event loop.
    janela->show();
    janela->repaint();
    QCoreApplication::processEvents();
    if (fecharApos5s) {
        // Blocks this thread for five seconds; the window shows only what was painted before.
        QThread::sleep(5);
        janela->close();
    }
}

bool VerificaAtualizacao(db::Database& banco, int modo)
{
    const QString nome = Caminhos.nomePrograma;
    if (QFileInfo::exists(emPasta(Caminhos.pastaPrograma, MarcadorDesenvolvimento))) {
        widgets::Messages::warning(QStringLiteral("O aplicativo ") + nome + QStringLiteral(" não será atualizado. A pasta ")
                                   + Caminhos.pastaPrograma + QStringLiteral(" está com o arquivo ") + MarcadorDesenvolvimento);
        return true;
    }
    // The update folder is made before any copy or download into it; mkpath also succeeds when it
    // already exists.
    QDir().mkpath(Caminhos.pastaAtualizacao);
    ProcessaArquivoExec();

    const QString atualizadorPublicado = emPasta(Caminhos.pastaAtualizacao, atualizador());
    bool semAtualizador = false;
    if (!QFileInfo::exists(atualizadorPublicado)) {
        // The download goes to "old" plus the updater's name and is renamed only on success, so a
        // partial download never sits under the published name.
        const QString temporario = emPasta(Caminhos.pastaAtualizacao, QStringLiteral("old") + atualizador());
        // Only through HTTPS with a verified certificate: the file is run afterwards,
        // so a failure is never retried over plain HTTP.
        const QString endereco = EnderecoServidorAtualizacao();
        if (!endereco.isEmpty() && BaixaArquivo(endereco + CaminhoAtualizador, temporario)) {
            // QFile::rename does not overwrite, so any file under the published name is removed
            // first.
            QFile::remove(atualizadorPublicado);
            QFile::rename(temporario, atualizadorPublicado);
            QFile::remove(temporario);
            // Execute bits for owner, group and others, so the updater can be started on systems
            // that use them.
            QFile(atualizadorPublicado).setPermissions(QFile(atualizadorPublicado).permissions() | QFileDevice::ExeOwner
                                                       | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        } else {
            // Only OK. The installed version goes on: the update is tried again at the next start.
            widgets::Messages::error(
                QStringLiteral("Não foi possível baixar o aplicativo para atualização inicial do seu sistema. Tente novamente mais "
                               "tarde ou entre em contato com o suporte técnico da Orvalen."));
            QFile::remove(temporario);
            // With no updater the function returns true right after the database check, whatever
            // the mode.
            semAtualizador = true;
        }
    }

    // The version columns are read in every mode, even when the updater is missing.
    VerificaVersaoBanco(banco);
    // Only mode 1, the login window's call, goes on to compare the executables and hand over.
    if (modo != 1 || semAtualizador)
        return true;
    if (!falhaAtualizacao.isEmpty()) {
        // Started by an updater that could not replace the program: the installed
        // version runs; handing over again would only repeat the failure.
        widgets::Messages::warning(QStringLiteral("Não foi possível atualizar o aplicativo ") + nome
                                   + QStringLiteral(". A versão instalada será usada.\n") + falhaAtualizacao);
        // Cleared so that a later call in the same run can hand over normally.
        falhaAtualizacao.clear();
        return true;
    }

    const QString publicado = emPasta(Caminhos.pastaAtualizacao, nome);
    if (!QFileInfo::exists(publicado)) {
        widgets::Messages::warning(QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo ") + nome
                                   + QStringLiteral(" na pasta ") + Caminhos.pastaAtualizacao + QStringLiteral(".\nO Sistema será finalizado."));
        return false;
    }
    // Both times make a round trip through DataArquivo's text, so they are compared to the second.
    // Any difference, newer or older, starts the updater.
    const QDateTime local = QDateTime::fromString(DataArquivo(CaminhoExecutavel()), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QDateTime remoto = QDateTime::fromString(DataArquivo(publicado), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (local == remoto)
        return true;
    if (!QFileInfo::exists(atualizadorPublicado)) {
        widgets::Messages::warning(QStringLiteral("Falha na atualização do aplicativo. Não foi encontrado o arquivo orvalenAtualizador.exe na pasta ")
                                   + Caminhos.pastaAtualizacao + QStringLiteral(".\nO Sistema será finalizado."));
        return false;
    }
    // The notice names the program without its extension: "prog.exe" gives "prog", "a.b.exe" gives
    // "a.b", and a name with no suffix is shown whole.
    const QString semExtensao = QFileInfo(nome).completeBaseName().isEmpty() ? nome : QFileInfo(nome).completeBaseName();
    MostraMensagemAviso(QStringLiteral("AVISO: Existe uma nova versão do aplicativo ") + (QFileInfo(nome).suffix().isEmpty() ? nome : semExtensao)
                            + QStringLiteral(". A atualização será feita automaticamente. Aguarde..."),
                        false, true);
    // The updater gets @F1, the update folder after @M, the program folder after @E (both with "§"
    // for blanks) and the program's file name after @A, and runs in the update folder.
    if (!os::startDetached(atualizadorPublicado,
                           {QStringLiteral("@F1"), QStringLiteral("@M") + Caminhos.pastaAtualizacaoParam,
                            QStringLiteral("@E") + Caminhos.pastaProgramaParam, QStringLiteral("@A") + nome},
                           Caminhos.pastaAtualizacao)) {
        // Ending now would leave the user with no program at all.
        widgets::Messages::warning(QStringLiteral("Não foi possível atualizar o aplicativo ") + nome
                                   + QStringLiteral(". A versão instalada será usada.\nNão foi possível iniciar ")
                                   + atualizadorPublicado);
        return true;
    }
    // In a normal run this ends the process; the return below is reached only when
    // DefineEncerramento has replaced it.
    encerramento(0);
    return false;
}
