// Build-time tool: renders one SVG picture to PNG files.
//
//   taqs_svg_to_png <source.svg> <size>=<output.png>...
//
// <size> is either a scale of the picture's own width and height ("1x",
// "2x") or an exact size in pixels ("64x64"). Exits non-zero, with the reason
// on stderr, when the SVG cannot be read or a PNG cannot be written, so a
// broken picture fails the build instead of leaving a blank icon.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cstdio>

namespace {

bool parse_size(const QString& spec, const QSize& natural, QSize& out)
{
    static const QRegularExpression scale_re(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)x$"));
    static const QRegularExpression size_re(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    QRegularExpressionMatch m = size_re.match(spec);
    if (m.hasMatch()) {
        out = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        return !out.isEmpty();
    }
    m = scale_re.match(spec);
    if (m.hasMatch()) {
        const double scale = m.captured(1).toDouble();
        out = QSize(qRound(natural.width() * scale), qRound(natural.height() * scale));
        return !out.isEmpty();
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <source.svg> <size>=<output.png>...\n", argv[0]);
        return 2;
    }
    // A build never has a display; the offscreen platform is enough for
    // painting into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString source = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    const QSize natural = renderer.defaultSize();

    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int eq = arg.indexOf(QLatin1Char('='));
        QSize size;
        if (eq <= 0 || !parse_size(arg.left(eq), natural, size)) {
            std::fprintf(stderr, "svg_to_png: bad output argument %s\n", argv[i]);
            return 2;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter);
        }
        const QString output = arg.mid(eq + 1);
        if (!image.save(output, "PNG")) {
            std::fprintf(stderr, "svg_to_png: cannot write %s\n", qPrintable(output));
            return 1;
        }
    }
    return 0;
}
