// screengrab OUT.png [WINDOW-ID]: what the X server shows of the whole screen
// or of one window (an id as xdotool prints it), as a PNG file. The desktop
// run under Xvfb (scripts/desktop-run) takes its pictures with it.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: screengrab OUT.png [WINDOW-ID]\n", stderr);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fputs("screengrab: no screen\n", stderr);
        return 1;
    }
    const WId window = argc == 3 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
    const QPixmap shot = screen->grabWindow(window);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screengrab: cannot grab or write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
