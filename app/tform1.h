#pragma once

#include "app/dialogs.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

class ClientArea;
class QAction;
class QFileSystemWatcher;
class QMimeData;
class QTimer;
class QUndoStack;
class EntryCache;
class FittedLabel;
class FramePacer;
class MapImage;
class MapState;
class ObjectGrid;
class ObjectTable;
namespace fileio {
class SystemCalls;
}
namespace recovery {
class File;
}
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The editor's one window. It owns the controls and turns their events into
// calls on the table and the map; every failure of a handler ends in one
// error box, and the window goes on.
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

    // Loads path as Betöltés does once the window is shown, before anything
    // left in the recovery file is offered.
    void openWhenShown(const QString &path);

    static constexpr int ClientWidth = 1145;
    static constexpr int ClientHeight = 841;
    // Where the map's top-left corner lies in the client area.
    static constexpr QPoint MapOrigin{ 15, 15 };

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The tests' one way in to the controls, the handlers and the state behind them.
    friend class FormProbe;

    // The controls, in the order the form declares them.
    MapImage *Image1 = nullptr;                        // the 800 x 800 map
    FittedLabel *egerx = nullptr;                      // the pointer's map x
    FittedLabel *egery = nullptr;                      // the pointer's map y
    ObjectGrid *StringGrid1 = nullptr;                 // the object table
    FileDialogState SaveDialog1{ FileDialogState::Save }; // Mentés's dialog, "map.bin" at first
    QPushButton *BitBtn1 = nullptr;                    // Betöltés, loads a map file
    QPushButton *BitBtn2 = nullptr;                    // Mentés, saves the table as a map file
    FileDialogState OpenDialog1{ FileDialogState::Open }; // Betöltés's dialog, "map.bin" at first
    FittedLabel *objektum = nullptr;                   // the name of the object under the pointer
    FittedLabel *Label1 = nullptr;                     // "X=" before egerx
    FittedLabel *Label2 = nullptr;                     // "0,0" at the map's bottom-left corner
    FittedLabel *Label3 = nullptr;                     // "800,800" at the map's top-right corner
    FittedLabel *Label4 = nullptr;                     // "Y=" before egery
    FittedLabel *Label5 = nullptr;                     // "szikla: bal egérgomb", how to place a rock
    FittedLabel *Label6 = nullptr;                     // "e-kocka: jobb egérgomb", how to place an e-cube
    QGroupBox *GroupBox1 = nullptr;                    // the frame "Térkép" around the three buttons
    QPushButton *BitBtn3 = nullptr;                    // Pontosság, the diameter correction, disabled
    QPlainTextEdit *Memo1 = nullptr;                   // the help text over the map, hidden at first
    QPushButton *BitBtn4 = nullptr;                    // "???", shows and hides the help text

    void FormCreate();
    void Image1MouseMove(int column, int row);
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
    // What Betöltés does once a file is chosen: one step of the history, a
    // redraw, and the file followed. Returns whether the file loaded.
    bool loadFile(const QString &path);
    // The one local file a drop brings, or nothing.
    static QString droppedFile(const QMimeData *data);
    // Watches path for another program's changes.
    void follow(const QString &path);
    void stopFollowing();
    void checkFollowed();
    // Whether path is a file this editor loaded or saved whose content has changed since.
    bool changedOnDisk(const QString &path) const;
    void rememberFile(const QString &path, const QByteArray &bytes);
    // Makes what the table changed since before one step of its history.
    void recordStep(const QVector<QString> &before);
    void cellEdited(int column, int row, const QString &before, const QString &after);
    void undoStep();
    void redoStep();
    void deleteCurrentRow();
    void showGridMenu(const QPoint &position);
    // Offers what a stopped editor left in the recovery file.
    void offerRecovery();
    // Brings the recovery file up to the table: gone when nothing is unsaved.
    void writeRecovery();
    void discardRecovery();
    // Whether the recovery file may be written or removed now.
    bool recoveryIsOurs() const;
    QString title() const;
    // Whether the table's cells differ from what was last loaded or saved.
    bool hasUnsavedEntries() const;
    void createControls();
    void tableCellChanged(int column, int row);
    void showError(const QString &message);
    // Shows a failure unless it is the one shown last; shown keeps it. A
    // failure that every move or every second repeats opens one box.
    void showErrorOnce(std::optional<QString> &shown, const QString &message);
    // Runs a handler's work; a failure it throws is shown in the error box.
    template<class Work> bool guarded(Work &&work);
    void repaintMap();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    FramePacer *m_pacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    ClientArea *m_client = nullptr;
    ObjectTable *m_table = nullptr;
    std::unique_ptr<EntryCache> m_entries;
    std::unique_ptr<MapState> m_map;
    QVector<QString> m_savedCells;
    // A pointer move's hit test fails on every move over the same bad cell:
    // the box shows that failure once, until the table changes.
    std::optional<QString> m_shownMoveFailure;

    QUndoStack *m_history = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_deleteRow = nullptr;
    fileio::SystemCalls *m_calls;
    // The files this editor loaded or saved, by their canonical path, with what it read or wrote.
    QHash<QString, QByteArray> m_knownFiles;
    QString m_lastFile;

    std::unique_ptr<recovery::File> m_recovery;
    // Why there is no recovery file, shown once the window is shown.
    QString m_recoveryProblem;
    QTimer *m_recoveryTimer = nullptr;
    std::optional<QString> m_shownRecoveryFailure;
    bool m_shown = false;
    // Whether what a stopped editor left has been offered; until then its file stays as it is.
    bool m_offered = false;
    QString m_fileToOpen;

    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_followTimer = nullptr;
    QString m_followed;
    // The content the user chose not to load, so that it is not asked about again.
    std::optional<QByteArray> m_declined;
    // Why the followed file failed to load again: shown once, until it loads.
    std::optional<QString> m_shownReloadFailure;
    bool m_askingReload = false;
    bool m_recheck = false;
};
