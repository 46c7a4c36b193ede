#include "printing/Transporte.h"

#include "common/Configuracao.h"
#include "platform/os/RawDevice.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "printing/TfrmVisualizaEtiqueta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace printing {

namespace {

const QString PrefixoFila = QStringLiteral("lp:");

QString enviaParaFila(const QString& arquivo, const QString& fila)
{
    QStringList argumentos;
    if (!fila.isEmpty())
        argumentos << QStringLiteral("-d") << fila;
    argumentos << QStringLiteral("-o") << QStringLiteral("raw") << arquivo;
    QProcess lp;
    lp.start(QStringLiteral("lp"), argumentos);
    if (!lp.waitForStarted())
        return QStringLiteral("o comando lp não pôde ser executado");
    // lp only hands the file to the spooler, which answers at once.
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished();
        return QStringLiteral("o comando lp não respondeu");
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString saida = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return saida.isEmpty() ? QStringLiteral("o comando lp terminou com erro")
                               : QStringLiteral("o comando lp terminou com erro: ") + saida;
    }
    return {};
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

QString PortaEtiquetas()
{
    return platform::IniFile(platform::os::programIniPath(CaminhoExecutavel()))
        .readString(QStringLiteral("Etiquetas"), QStringLiteral("porta"))
        .trimmed();
}

QString CopiaParaPorta(const QString& arquivo, const QString& porta)
{
    if (porta.startsWith(PrefixoFila, Qt::CaseInsensitive))
        return enviaParaFila(arquivo, porta.mid(PrefixoFila.size()).trimmed());
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("o arquivo da etiqueta não pôde ser lido");
    const QByteArray dados = f.readAll();
    f.close();
    QString detalhe;
    switch (platform::os::writeRawDevice(porta, dados, &detalhe)) {
    case platform::os::DeviceError::None:
        return {};
    case platform::os::DeviceError::CannotOpen:
        return QStringLiteral("a porta não pôde ser aberta: ") + detalhe;
    case platform::os::DeviceError::CannotWrite:
        return QStringLiteral("a gravação na porta falhou: ") + detalhe;
    }
    return {};
}

bool EnviaTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta)
{
    namespace Messages = platform::widgets::Messages;
    const QString caminho = CaminhoArquivoTrabalho(arquivo);
    QFile f(caminho);
    const bool gravado = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(trabalho) == trabalho.size() && f.flush();
    f.close();
    if (!gravado) {
        QFile::remove(caminho);
        Messages::warning(QStringLiteral("Não foi possível gravar o arquivo da etiqueta \"%1\". A etiqueta não foi enviada à impressora.")
                              .arg(QDir::toNativeSeparators(caminho)));
        return false;
    }
    const QString erro = CopiaParaPorta(caminho, porta);
    QFile::remove(caminho);
    if (!erro.isEmpty()) {
        Messages::warning(QStringLiteral("A etiqueta não foi impressa: a porta de etiquetas \"%1\" não aceitou o trabalho (%2).\n"
                                         "Verifique se a impressora está ligada e conectada e a porta configurada no arquivo INI do programa"
                                         " (seção [Etiquetas], chave porta).")
                              .arg(porta, erro));
        return false;
    }
    return true;
}

bool ImprimeTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, bool visualizar)
{
    const QString porta = PortaEtiquetas();
    if (visualizar || porta.isEmpty())
        return TfrmVisualizaEtiqueta::Visualiza(trabalho, arquivo, porta);
    return EnviaTrabalho(trabalho, arquivo, porta);
}

} // namespace printing
