// The reference program of the start-up benchmark: `bench_reference FILE`.
#include "bench/reference_window.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const rabesko::bench::ReferenceWindow shown = rabesko::bench::ShowReferenceWindow(path);
    return app.exec();
}
