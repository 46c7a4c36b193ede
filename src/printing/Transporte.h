#pragma once

// How a label job reaches the printer: the job is written to its file in the
// program's folder, the file's bytes are sent to the label port named in the
// program INI, and the file is deleted.
//
// Program INI, section [Etiquetas], key "porta":
//   porta=LPT1            Windows: the parallel port (LPT1-LPT9, COM1-COM9 likewise)
//   porta=/dev/usb/lp0    a device file, written raw (also /dev/lp0, a serial port...)
//   porta=lp:Argox        a print queue, given the file raw: lp -d Argox -o raw <file>
//   porta=lp:             the default print queue
//   (absent or empty)     no label printer: labels are only shown in the preview
//
// A port that refuses the job (it cannot be opened or written, or lp fails) is
// reported to the user; the job file is deleted all the same. A job file that
// cannot be written is reported too, and nothing is sent.

#include <QByteArray>
#include <QString>

namespace printing {

enum class ArquivoTrabalho {
    Etiqueta,  // "etiqueta.txt": location and volume labels
    Expedicao, // "etiqueta_expedicao.txt": shipping labels
};

QString NomeArquivoTrabalho(ArquivoTrabalho arquivo);
// The job file's path in the program's folder.
QString CaminhoArquivoTrabalho(ArquivoTrabalho arquivo);

// The label port of the program INI; empty when none is configured.
QString PortaEtiquetas();

// Sends a written job file to a port. Empty when the port accepted it;
// otherwise the reason, in the user's words.
QString CopiaParaPorta(const QString& arquivo, const QString& porta);

// Writes the job file, sends it to the port and deletes it; a failure is shown
// to the user. True when the port accepted the job.
bool EnviaTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, const QString& porta);

// Prints a job: to the configured port, or into the label preview (from which
// it can still be sent) when `visualizar` is set or no port is configured.
// True when the port accepted the job.
bool ImprimeTrabalho(const QByteArray& trabalho, ArquivoTrabalho arquivo, bool visualizar = false);

} // namespace printing
