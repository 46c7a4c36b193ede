// The floor of the start-up benchmark: a Qt program that only shows an empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Janela Vazia"));
    w.resize(400, 300);
    w.show();
    return app.exec();
}
