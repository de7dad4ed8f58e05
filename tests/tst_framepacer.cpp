#include "app/framepacer.h"
#include "support/manualclock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// A window that records the regions it is asked to paint.
class Canvas : public QWidget
{
public:
    Canvas() { resize(200, 200); }
    QRegion painted;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted += event->region();
        ++paints;
        QPainter(this).fillRect(event->rect(), Qt::white);
    }
};

} // namespace

// A window's changes wait for the next frame and are painted in one go,
// none of them lost.
class TestFramePacer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changesWithinAFrameAreOnePaint_data();
    void changesWithinAFrameAreOnePaint();
    void requestedFrameTakesLateChanges();
    void firstChangeAfterAQuietFrameIsNotHeld();
    void aFrameIsHalfARefresh_data();
    void aFrameIsHalfARefresh();

private:
    static constexpr int Frame = 16;
    std::unique_ptr<Canvas> m_canvas;
    FramePacer *m_pacer = nullptr;
    ManualClock *m_clock = nullptr;
};

void TestFramePacer::init()
{
    m_canvas = std::make_unique<Canvas>();
    auto clock = std::make_unique<ManualClock>();
    m_clock = clock.get();
    m_pacer = new FramePacer(m_canvas.get(), Frame, std::move(clock));
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
    QTRY_VERIFY(m_canvas->paints > 0);
    // A frame starts with this paint, long after any earlier one.
    m_clock->advance(Frame * 10);
    const int paints = m_canvas->paints;
    m_canvas->update();
    QTRY_VERIFY(m_canvas->paints > paints);
}

void TestFramePacer::cleanup()
{
    m_canvas.reset();
}

void TestFramePacer::changesWithinAFrameAreOnePaint_data()
{
    QTest::addColumn<QList<QRect>>("changes");
    QTest::newRow("one") << QList<QRect>{ QRect(10, 10, 5, 5) };
    QTest::newRow("several") << QList<QRect>{ QRect(0, 20, 200, 1), QRect(30, 0, 1, 200), QRect(0, 90, 200, 1) };
    QTest::newRow("the same twice") << QList<QRect>{ QRect(50, 50, 10, 10), QRect(50, 50, 10, 10) };
}

void TestFramePacer::changesWithinAFrameAreOnePaint()
{
    QFETCH(QList<QRect>, changes);
    m_canvas->paints = 0;
    m_canvas->painted = QRegion();
    QRegion changed;
    for (const QRect &rect : changes) {
        m_canvas->update(rect);
        changed += rect;
        // Each change is handled as events come, as a pointer's moves are.
        QCoreApplication::processEvents();
    }
    // The frame that painted the window's first picture has not ended yet.
    QCOMPARE(m_canvas->paints, 0);
    m_clock->advance(Frame - 1);
    QCOMPARE(m_canvas->paints, 0);
    m_clock->advance(1);
    QCOMPARE(m_canvas->paints, 1);
    QCOMPARE(m_canvas->painted, changed);
    m_clock->advance(Frame * 5);
    QCOMPARE(m_canvas->paints, 1);
}

void TestFramePacer::requestedFrameTakesLateChanges()
{
    // What the window marks only when the frame starts is painted in it,
    // also when nothing else changed.
    QRegion pending(40, 0, 1, 200);
    connect(m_pacer, &FramePacer::frameStarting, m_canvas.get(), [&] {
        m_canvas->update(pending);
        pending = QRegion();
    });
    m_canvas->paints = 0;
    m_canvas->painted = QRegion();
    m_pacer->requestFrame();
    QCoreApplication::processEvents();
    QCOMPARE(m_canvas->paints, 0);
    m_clock->advance(Frame);
    QCOMPARE(m_canvas->paints, 1);
    QCOMPARE(m_canvas->painted, QRegion(40, 0, 1, 200));

    // With a change of its own held back, the late one joins it.
    pending = QRegion(0, 60, 200, 1);
    m_canvas->painted = QRegion();
    m_canvas->update(QRect(5, 5, 3, 3));
    QCoreApplication::processEvents();
    m_pacer->requestFrame();
    QCoreApplication::processEvents();
    QCOMPARE(m_canvas->paints, 1);
    m_clock->advance(Frame);
    QCOMPARE(m_canvas->paints, 2);
    QCOMPARE(m_canvas->painted, QRegion(0, 60, 200, 1) + QRegion(5, 5, 3, 3));
    m_clock->advance(Frame * 5);
    QCOMPARE(m_canvas->paints, 2);
}

void TestFramePacer::firstChangeAfterAQuietFrameIsNotHeld()
{
    m_clock->advance(Frame + 1);
    m_canvas->paints = 0;
    m_canvas->update(QRect(1, 1, 2, 2));
    QCoreApplication::processEvents();
    QCOMPARE(m_canvas->paints, 1);
}

void TestFramePacer::aFrameIsHalfARefresh_data()
{
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("60 Hz") << 60.0 << 8;
    QTest::newRow("144 Hz") << 144.0 << 3;
    QTest::newRow("30 Hz") << 30.0 << 16;
    // A screen that does not say: taken as the usual 60 Hz.
    QTest::newRow("not known") << 0.0 << 8;
    QTest::newRow("1000 Hz") << 1000.0 << 1;
}

// The frame the pacer chooses for a screen's refresh rate: half a refresh.
void TestFramePacer::aFrameIsHalfARefresh()
{
    QFETCH(qreal, rate);
    QFETCH(int, milliseconds);
    QCOMPARE(FramePacer::frameLengthFor(rate), milliseconds);
}

QTEST_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
