/*
 * Moves label jobs from memory to the printer. ImprimeTrabalho and ImprimeTrabalhos read the port
 * from the program INI and either open the preview or send directly, while EnviaTrabalho and
 * EnviaTrabalhos turn failures into messages for the user. gravaEEnvia writes, sends and deletes
 * the job file, and EnviaParaPorta chooses between an lp queue and a raw device by the "lp:"
 * prefix. The port time-out is one value for the whole file, read by every send and by the
 * time-out message.
 */
#include "printing/Transporte.h"

#include "common/Configuracao.h"
#include "platform/os/RawDevice.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "printing/TfrmVisualizaEtiqueta.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace printing {

namespace {

const QString PrefixoFila = QStringLiteral("lp:");

// Shared by raw device writes, lp and the time-out message; DefineTempoLimitePorta keeps it at 1
// ms or more.
std::chrono::milliseconds tempoLimite = std::chrono::seconds(10);

// Hands the job to a print queue through lp, raw, on its standard input.
QString enviaParaFila(const QByteArray& trabalho, const QString& fila)
{
    QStringList argumentos;
    // An empty queue name (porta "lp:") leaves out -d, so lp uses the default queue.
    if (!fila.isEmpty())
        argumentos << QStringLiteral("-d") << fila;
    argumentos << QStringLiteral("-o") << QStringLiteral("raw");
    // One deadline covers both starting lp and waiting for it to finish, so the two together stay
    // within the port time-out; each wait still gets at least 1 ms, even once the deadline has
    // passed.
    const QDeadlineTimer prazo(tempoLimite);
    QProcess lp;
    lp.start(QStringLiteral("lp"), argumentos);
    if (!lp.waitForStarted(int(std::max<qint64>(1, prazo.remainingTime()))))
        return QStringLiteral("o comando lp não pôde ser executado");
    lp.write(trabalho);
    lp.closeWriteChannel();
    // lp only hands the job to the spooler, which answers at once.
    if (!lp.waitForFinished(int(std::max<qint64>(1, prazo.remainingTime())))) {
        // The process is killed and reaped before returning, so no lp is left running after the
        // message.
        lp.kill();
        lp.waitForFinished();
        return QStringLiteral("o comando lp não respondeu");
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // lp's own error text, when it printed one, is added to the reason shown to the user.
        const QString saida = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return saida.isEmpty() ? QStringLiteral("o comando lp terminou com erro")
                               : QStringLiteral("o comando lp terminou com erro: ") + saida;
    }
    return {};
}

QString segundos(std::chrono::milliseconds tempo)
{
    // Rounds up to whole seconds, with a minimum of one: 1500 ms gives (1500 + 999) / 1000 = 2,
    // shown as "2 segundos", and 1 ms gives "1 segundo".
    const qint64 s = std::max<qint64>(1, (tempo.count() + 999) / 1000);
    return s == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(s);
}

} // namespace

QString NomeArquivoTrabalho(ArquivoTrabalho arquivo)
{
    return arquivo == ArquivoTrabalho::Expedicao ? QStringLiteral("etiqueta_expedicao.txt") : QStringLiteral("etiqueta.txt");
}

QString CaminhoArquivoTrabalho(ArquivoTrabalho arquivo)
{
    return QFileInfo(CaminhoExecutavel()).absoluteDir().filePath(NomeArquivoTrabalho(arquivo));
}

QString PortaSemConfiguracao()
{
#ifdef Q_OS_WIN
    return QStringLiteral("LPT1");
#else
    return {};
#endif
}

QString PortaEtiquetas()
{
    // A value made only of spaces counts as empty and falls back to the default port.
    const QString porta = platform::IniFile(platform::os::programIniPath(CaminhoExecutavel()))
                              .readString(QStringLiteral("Etiquetas"), QStringLiteral("porta"))
                              .trimmed();
    return porta.isEmpty() ? PortaSemConfiguracao() : porta;
}

std::chrono::milliseconds TempoLimitePorta()
{
    return tempoLimite;
}

void DefineTempoLimitePorta(std::chrono::milliseconds tempo)
{
    tempoLimite = std::max(tempo, std::chrono::milliseconds(1));
}

QString EnviaParaPorta(const QByteArray& trabalho, const QString& porta)
{
    // The prefix matches in any case ("LP:Argox" too), and spaces around the queue name are
    // dropped.
    if (porta.startsWith(PrefixoFila, Qt::CaseInsensitive))
        return enviaParaFila(trabalho, porta.mid(PrefixoFila.size()).trimmed());
    QString detalhe;
    switch (platform::os::writeRawDevice(porta, trabalho, &detalhe, tempoLimite)) {
    case platform::os::DeviceError::None:
        return {};
    case platform::os::DeviceError::CannotOpen:
        return QStringLiteral("a porta não pôde ser aberta: ") + detalhe;
    case platform::os::DeviceError::CannotWrite:
        return QStringLiteral("a gravação na porta falhou: ") + detalhe;
    case platform::os::DeviceError::TimedOut:
        return QStringLiteral("a impressora não respondeu em ") + segundos(tempoLimite);
    }
    return {};
}

namespace {

const QString VerifiquePorta = QStringLiteral("Verifique se a impressora está ligada e conectada e a porta configurada no arquivo INI do programa"
                                              " (seção [Etiquetas], chave porta).");

enum class Falha { Nenhuma, Arquivo, Porta };

// Writes the job file, sends the job and deletes the file. On failure `detalhe`
// is the job file's path (Arquivo) or the port's reason (Porta).
Falha gravaEEnvia(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta, QString& detalhe)
{
    const QString caminho = CaminhoArquivoTrabalho(arquivo);
    QFile f(caminho);
    // The file counts as written only when it opened, every byte was written and the flush
    // succeeded, so a short write is a failure.
    const bool gravado = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(trabalho) == trabalho.size() && f.flush();
    f.close();
    if (!gravado) {
        // A partly written file is removed before the failure is reported, and nothing is sent.
        QFile::remove(caminho);
        detalhe = QDir::toNativeSeparators(caminho);
        return Falha::Arquivo;
    }
    // The job sent is the one built here, never the file read back: another
    // workstation started from the same folder may have rewritten it meanwhile.
    detalhe = EnviaParaPorta(trabalho, porta);
    // The file is deleted whether or not the port accepted the job.
    QFile::remove(caminho);
    return detalhe.isEmpty() ? Falha::Nenhuma : Falha::Porta;
}

} // namespace

bool EnviaTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta)
{
    namespace Messages = platform::widgets::Messages;
    QString detalhe;
    switch (gravaEEnvia(trabalho, arquivo, porta, detalhe)) {
    case Falha::Nenhuma:
        return true;
    case Falha::Arquivo:
        Messages::warning(QStringLiteral("Não foi possível gravar o arquivo da etiqueta \"%1\". A etiqueta não foi enviada à impressora.").arg(detalhe));
        return false;
    case Falha::Porta:
        Messages::warning(QStringLiteral("A etiqueta não foi impressa: a porta de etiquetas \"%1\" não aceitou o trabalho (%2).\n").arg(porta, detalhe)
                          + VerifiquePorta);
        return false;
    }
    return false;
}

int EnviaTrabalhos(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo, const QString& porta)
{
    namespace Messages = platform::widgets::Messages;
    for (int i = 0; i < trabalhos.size(); ++i) {
        QString detalhe;
        const Falha falha = gravaEEnvia(trabalhos[i], arquivo, porta, detalhe);
        if (falha == Falha::Nenhuma) {
            // The window stays responsive while a long run goes to the printer.
            QCoreApplication::processEvents();
            continue;
        }
        QStringList faltam;
        // The message lists the failing job and every one after it, by name, or by 1-based
        // position when nomes is shorter. With three jobs named "1 / 3" and "2 / 3" and the second
        // failing, it reads "2 / 3, 3".
        for (int j = i; j < trabalhos.size(); ++j)
            faltam << (j < nomes.size() ? nomes[j] : QString::number(j + 1));
        const QString quais = QStringLiteral("Etiquetas não impressas: ") + faltam.join(QStringLiteral(", ")) + QStringLiteral(".\n");
        if (falha == Falha::Arquivo)
            Messages::warning(quais + QStringLiteral("Não foi possível gravar o arquivo da etiqueta \"%1\".").arg(detalhe));
        else
            Messages::warning(quais + QStringLiteral("A porta de etiquetas \"%1\" não aceitou o trabalho (%2).\n").arg(porta, detalhe)
                              + VerifiquePorta);
        // i jobs were accepted before the failure, so i is the count returned; the remaining jobs
        // are not tried.
        return i;
    }
    return int(trabalhos.size());
}

bool ImprimeTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, bool visualizar)
{
    const QString porta = PortaEtiquetas();
    // Without a port (no INI entry outside Windows), the preview is the only way out, whatever
    // visualizar says.
    if (visualizar || porta.isEmpty())
        return TfrmVisualizaEtiqueta::Visualiza(trabalho, arquivo);
    return EnviaTrabalho(trabalho, arquivo, porta);
}

int ImprimeTrabalhos(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo, bool visualizar)
{
    // An empty run returns 0 without reading the INI or opening the preview.
    if (trabalhos.isEmpty())
        return 0;
    const QString porta = PortaEtiquetas();
    if (visualizar || porta.isEmpty())
        return TfrmVisualizaEtiqueta::Visualiza(trabalhos, nomes, arquivo);
    return EnviaTrabalhos(trabalhos, nomes, arquivo, porta);
}

} // namespace printing
