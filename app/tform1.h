#pragma once

#include "app/dialogs.h"

#include <QHash>
#include <QPoint>
#include <QSize>
#include <QVector>
#include <QWidget>
#include <memory>

class ClientArea;
class EntryCache;
class FramePacer;
class GridTable;
class MapImage;
class MapState;
class ObjectTable;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;

// The editor's one window. It owns the controls and turns their events into
// calls on the table and the map; every failure of a handler ends in one
// error box, and the window goes on.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // dialogs answers the modal boxes; the real Qt boxes when null.
    explicit TForm1(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    MapImage *Image1 = nullptr;
    QLabel *egerx = nullptr;
    QLabel *egery = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    FileDialog SaveDialog1{FileDialog::Save};
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    FileDialog OpenDialog1{FileDialog::Open};
    QLabel *objektum = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtn4 = nullptr;

    static constexpr int ClientWidth = 1145;
    static constexpr int ClientHeight = 841;
    // Where the map's top-left corner lies in the client area.
    static constexpr QPoint MapOrigin{ 15, 15 };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The tests' one way in to the handlers and the state behind them.
    friend class FormProbe;

    void FormCreate();
    void Image1MouseMove(int c, int w);
    void FormDestroy();
    void StringGrid1DblClick();
    void FormMouseMove(int x, int y);
    void BitBtn2Click();
    void BitBtn1Click();
    void maprajzol();
    void Image1MouseDown(Qt::MouseButton button);
    void BitBtn3Click();
    void BitBtn4Click();

    // Asks for a file and saves the table there; true once it is saved.
    bool saveMap();
    // Whether the table's cells differ from what was last loaded or saved.
    bool hasUnsavedEntries() const;
    void createControls();
    void setLabelText(QLabel *label, const QString &text);
    void showError(const QString &message);
    // Runs a handler's work; a failure it throws is shown in the error box.
    template<class Work> bool guarded(Work &&work);
    void repaintMap();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    FramePacer *m_pacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    ClientArea *m_client = nullptr;
    std::unique_ptr<GridTable> m_table;
    std::unique_ptr<EntryCache> m_entries;
    std::unique_ptr<MapState> m_map;
    QVector<QString> m_savedCells;
    QHash<QLabel *, QHash<QString, QSize>> m_labelSizes;
};
