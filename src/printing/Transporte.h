#pragma once

// How a label job reaches the printer: the job is written to its file in the
// program's folder, the job (as built in memory, not the file read back) is
// sent to the label port named in the program INI, and the file is deleted.
//
// Program INI, section [Etiquetas], key "porta":
//   porta=LPT1            Windows: the parallel port (LPT1-LPT9, COM1-COM9 likewise)
//   porta=/dev/usb/lp0    a device file, written raw (also /dev/lp0, a serial port...)
//   porta=lp:Argox        a print queue, given the job raw: lp -d Argox -o raw
//   porta=lp:             the default print queue
//   (absent or empty)     Windows: LPT1; elsewhere no label printer: labels are
//                         only shown in the preview
//
// A port that refuses the job (it cannot be opened or written, or lp fails) or
// does not take it within the port time-out (a printer that is off) is
// reported to the user; the job file is deleted all the same. A job file that
// cannot be written is reported too, and nothing is sent.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace printing {

enum class ArquivoTrabalho {
    Etiqueta,  // "etiqueta.txt": location and volume labels
    Expedicao, // "etiqueta_expedicao.txt": shipping labels
};

QString NomeArquivoTrabalho(ArquivoTrabalho arquivo);
// The job file's path in the program's folder.
QString CaminhoArquivoTrabalho(ArquivoTrabalho arquivo);

// The port used when the program INI names none: "LPT1" on Windows, none (empty) elsewhere.
QString PortaSemConfiguracao();

// The label port of the program INI, or PortaSemConfiguracao() when it names none.
QString PortaEtiquetas();

// How long a port may take to accept a job before it is given up (10 s unless changed).
std::chrono::milliseconds TempoLimitePorta();
void DefineTempoLimitePorta(std::chrono::milliseconds tempo);

// Sends a job to a port. Empty when the port accepted it; otherwise the reason,
// in the user's words.
QString EnviaParaPorta(const QByteArray& trabalho, const QString& porta);

// Writes the job file, sends it to the port and deletes it; a failure is shown
// to the user. True when the port accepted the job.
bool EnviaTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta);

// Sends the jobs of one run to the port in order, letting the window process
// pending messages between them. The first job the port refuses (or whose
// file cannot be written) stops the run, and the message names the jobs not
// printed by their `nomes` ("2 / 3, 3 / 3"). Returns how many the port accepted.
int EnviaTrabalhos(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo, const QString& porta);

// Prints a job: to the label port, or into the label preview (from which it can
// still be sent once a port is configured) when `visualizar` is set or there is no port.
// True when the port accepted the job.
bool ImprimeTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, bool visualizar = false);

// Prints the jobs of one run: to the label port (EnviaTrabalhos), or all
// together in the label preview, one page each, when `visualizar` is set or
// there is no port. Returns how many the port accepted.
int ImprimeTrabalhos(const QList<QByteArray>& trabalhos, const QStringList& nomes, ArquivoTrabalho arquivo, bool visualizar = false);

} // namespace printing
