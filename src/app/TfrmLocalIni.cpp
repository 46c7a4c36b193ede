/*
 * Builds the connection-notice dialog: a red warning, a question, and a read-only field beside a
 * browse button. The browse button opens a file dialog in the executable's folder, filtered to
 * .fdb files, and writes the chosen path into the field; cancelling the file dialog leaves the
 * field unchanged.
 */
#include "app/TfrmLocalIni.h"

#include "common/Configuracao.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Set by IniciaPrograma after the login; TfrmSplash::ProcuraLocalIniServidor shows its own local
// instance instead.
TfrmLocalIni* frmLocalIni = nullptr;

TfrmLocalIni::TfrmLocalIni(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLocalIni"));
    setWindowTitle(QStringLiteral("Conexão com o Banco de Dados"));
    auto* layout = new QVBoxLayout(this);
    auto* aviso = new QLabel(QStringLiteral("AVISO:"), this);
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* texto = new QLabel(QStringLiteral("O Sistema não encontrou uma conexão\nválida para o Banco de Dados."), this);
    texto->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* pergunta = new QLabel(QStringLiteral("Indique o arquivo do Banco de Dados que será utilizado no aplicativo:"), this);
    pergunta->setStyleSheet(QStringLiteral("font-weight: bold;"));
    fe = new QLineEdit(this);
    fe->setObjectName(QStringLiteral("fe"));
    fe->setReadOnly(true); // filled only through the file dialog
    fe->setStyleSheet(QStringLiteral("background-color: #FFFF80;")); // 8454143, light yellow
    btnProcurar = new QToolButton(this);
    btnProcurar->setText(QStringLiteral("..."));
    auto* linha = new QHBoxLayout;
    linha->addWidget(fe);
    linha->addWidget(btnProcurar);
    layout->addWidget(aviso);
    layout->addWidget(texto);
    layout->addWidget(pergunta);
    layout->addLayout(linha);
    connect(btnProcurar, &QToolButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(this, windowTitle(), QFileInfo(CaminhoExecutavel()).absolutePath(),
                                                             QStringLiteral("Banco de Dados ( *.fdb ) (*.fdb);;Todos os Arquivos (*)"));
        // An empty name means the file dialog was cancelled; the field keeps its old text.
        if (!arquivo.isEmpty())
            fe->setText(arquivo);
    });
    // Fixed at the layout's preferred size, computed after every widget has been added, so the
    // dialog cannot be resized.
    setFixedSize(sizeHint());
}
