#include "app/tform1.h"

#include "app/announcer.h"
#include "app/fittedlabel.h"
#include "app/mapimage.h"
#include "app/objectgrid.h"
#include "mapview/currentobject.h"
#include "mapview/mappicture.h"
#include "mapview/placingtool.h"
#include "table/intconv.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace {

// How the map is used from the keyboard, for a screen reader; the hint line
// under the map gives the short form while the map has the keys. No tooltip
// gives them: it would cover the place about to be clicked.
const QString MapKeys = QStringLiteral("Nyilak: 1 cm, Shift+nyilak: 10 cm; Enter vagy Szóköz: szikla; "
                                       "Shift+F10 vagy Menü: e-kocka; Alt+nyilak: a kijelölt objektum áthelyezése "
                                       "1 cm-rel, Alt+Shift+nyilak: 10 cm-rel; F1: ezek a billentyűk újra");
const QString MapKeysShort = QStringLiteral("Nyilak, Enter: szikla, Shift+F10: e-kocka, Alt+nyilak, F1");

template<class Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

TForm1::TForm1(Prompts *dialogs, fileio::SystemCalls &calls, QWidget *parent)
    : MapWindow(dialogs, calls, Mode::Edit, parent)
{
    createControls();
    m_current = std::make_unique<CurrentObjectTool>(*m_session, *m_map);
    finishSetUp(MapKeys, StringGrid1);
    connect(StringGrid1, &ObjectGrid::cellEdited, m_document, &MapDocument::recordCellEdit);
    // A typed edit comes before a placement or any other step in the
    // history, as it came first.
    connect(m_document, &MapDocument::editStarting, StringGrid1, &ObjectGrid::recordTyping);
    // The table's current row is found on the map, and moved there by keys.
    const auto nudge = [this](int columns, int up) { m_current->nudge(columns, up); };
    connect(StringGrid1, &ObjectGrid::nudgeKey, this, nudge);
    connect(Image1, &MapImage::nudgeKey, this, nudge);
    const auto follow = [this] {
        const int row = StringGrid1->currentRow();
        m_current->setRow(row >= 0 ? std::optional<int>(row + 1) : std::nullopt);
        repaintMap();
        m_announcer->describeMap();
    };
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    follow();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::createControls()
{
    QWidget *area = client();
    // Created in the order in which they stack: later ones lie above.
    const std::pair<FittedLabel *TForm1::*, const char *> labels[] = {
        { &TForm1::Label3, "Label3" }, { &TForm1::Label2, "Label2" }, { &TForm1::Label1, "Label1" },
        { &TForm1::egerx, "egerx" },   { &TForm1::Label4, "Label4" }, { &TForm1::egery, "egery" },
        { &TForm1::objektum, "objektum" }, { &TForm1::Label5, "Label5" }, { &TForm1::Label6, "Label6" },
    };
    for (const auto &[member, name] : labels)
        this->*member = named(new FittedLabel(area), name);
    GroupBox1 = named(new QGroupBox(area), "GroupBox1");
    BitBtn3 = named(new QPushButton(GroupBox1), "BitBtn3");
    BitBtn1 = named(new QPushButton(area), "BitBtn1");
    BitBtn2 = named(new QPushButton(area), "BitBtn2");
    StringGrid1 = named(new ObjectGrid(&m_document->table(), area), "StringGrid1");
    Memo1 = named(new QPlainTextEdit(area), "Memo1");
    BitBtn4 = named(new QPushButton(area), "BitBtn4");

    BitBtn3->setEnabled(false);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);

    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, &TForm1::StringGrid1DblClick);

    formlayout::setUpHelpBox(Memo1);

    setTabOrder(StringGrid1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, Memo1);
    setTabOrder(Memo1, BitBtn4);
    setTabOrder(BitBtn4, Image1);

    // What a screen reader says of the controls that show no text of their own.
    StringGrid1->setAccessibleName(QStringLiteral("Objektumok"));
    BitBtn4->setAccessibleName(QStringLiteral("Súgó"));
    egerx->setAccessibleDescription(QStringLiteral("X koordináta"));
    egery->setAccessibleDescription(QStringLiteral("Y koordináta"));
    objektum->setAccessibleDescription(QStringLiteral("Objektum a mutató alatt"));

    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->setFocus();

    move(233, 171);
    resize(696, 480);
}

void TForm1::layOutControls(qreal zoom)
{
    MapWindow::layOutControls(zoom);
    StringGrid1->setZoom(zoom);
}

qreal TForm1::fittingZoom(QSize room) const
{
    return formlayout::fittingZoom(room);
}

void TForm1::showReadouts(int mapx, int mapy)
{
    egerx->setFittedText(integerText(mapx));
    egery->setFittedText(integerText(mapy));
}

void TForm1::showObjectName(const QString &name)
{
    objektum->setFittedText(name);
}

void TForm1::mapFocusChanged(bool focused)
{
    // The hint line gives the map's keys while the map has them.
    Label5->setFittedText(focused ? MapKeysShort : formlayout::laidOutText("Label5"));
    Label6->setVisible(!focused);
}

QString TForm1::mapDescription() const
{
    const QString marked = m_current->description();
    return marked.isEmpty() ? MapWindow::mapDescription()
                            : QStringLiteral("%1. %2").arg(MapWindow::mapDescription(), marked);
}

void TForm1::dropTools()
{
    m_current.reset();
}

// Wired to the grid's double click, which does nothing else.
void TForm1::StringGrid1DblClick() {}

void TForm1::BitBtn2Click()
{
    m_core->editing()->save();
}

void TForm1::BitBtn1Click()
{
    m_session->open();
}

void TForm1::maprajzol(MapDocument::Failures failures)
{
    try {
        m_map->maprajzol(m_document->table());
        m_current->refresh();
    } catch (const Failure &failure) {
        // Deferred: the map shows the rows before the failing one, and the
        // next drawing reports it. Either way, the hit test below does not.
        if (failures == MapDocument::Failures::Shown)
            m_session->showError(failure.message());
        m_tool->failureShown(failure.message());
    }
    mapShown(m_map->shownCounts());
}

void TForm1::BitBtn3Click()
{
    m_core->editing()->correctDiameters();
}

void TForm1::BitBtn4Click()
{
    // Over the help text a press reaches the text, not the map; so do the keys.
    m_tool->setHelpShown(Memo1->isHidden());
    m_current->setHelpShown(Memo1->isHidden());
    if (Memo1->isHidden()) {
        Memo1->show();
        return;
    }
    Memo1->hide();
    maprajzol();
}
