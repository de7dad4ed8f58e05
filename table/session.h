#pragma once

#include "table/failure.h"
#include "table/prompts.h"

#include <QObject>
#include <QString>
#include <exception>

class FileFollower;
class MapDocument;

// What an editor and a display have in common, without widgets: the
// document, the boxes, a file chosen with Betöltés or dropped on the
// window, the builders' sheet and the words for what an action did. An
// editing session (MapSession) or a display's (DisplaySession) builds on it.
class Session : public QObject
{
    Q_OBJECT
public:
    Session(MapDocument &document, FileFollower &follower, Prompts &prompts, FileDialogState &open,
            QObject *parent = nullptr);

    MapDocument &document() { return m_document; }
    Prompts &prompts() { return m_prompts; }
    // The caption of every box.
    QString caption() const;

    // Whether this is a display for the ground centre, whose table is only shown.
    virtual bool displaying() const = 0;
    // What the window does first, with the file it was started with, if any.
    virtual void start(const QString &path) = 0;
    // A file chosen, dropped on the window, or named on its command line;
    // true once it is loaded.
    virtual bool openGiven(const QString &path) = 0;
    // Whether the window may close now.
    virtual bool mayClose() = 0;
    // Asks for a file and loads it; true once it is loaded.
    bool open();

    // Tells what an action just did, for whoever listens (a screen reader).
    void tell(const QString &result) { emit told(result); }
    void showError(const QString &message);
    // A box that tells something and is no error.
    void showNotice(const QString &message, Prompts::Severity severity = Prompts::Severity::Information);
    // A failure of a load or of a followed version, which left the table as it was.
    static QString tableUnchanged(const QString &message, const QString &path);
    // Runs work; a failure it throws is shown in the error box. Returns
    // whether it ran through.
    template<class Work>
    bool guarded(Work &&work)
    {
        try {
            work();
            return true;
        } catch (const Failure &failure) {
            showError(failure.message());
        } catch (const std::exception &error) {
            showError(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    // The builders' sheet's title for the table as it stands: the name of
    // the file last loaded or saved (else the one proposed), and
    // "nem mentett változások" when the table differs from it.
    QString sheetTitle() const;
    // Where "Nyomtatás fájlba" proposes the sheet: beside that file, under
    // its name with .pdf in place of its suffix.
    QString sheetFileName() const;
    // A printed sheet sent to a file: writes pdf at path as a save writes a
    // map, whole or not at all, and only under a .pdf name, so that no map
    // file is ever replaced by it. Reports a failure; returns whether written.
    bool writeSheet(const QString &path, const QByteArray &pdf);

signals:
    // What the last action did: a placement, an undo or redo, a save or a load.
    void told(const QString &result);

protected:
    bool ask(const QString &message, Prompts::Answer byDefault = Prompts::Answer::Yes);
    // A failed write of a file: what was tried, and what is safe.
    static QString notWritten(const QString &what, bool existed, const QString &message);
    // Loads the file at path, absolute, into the table; a refused file is
    // reported in a box and leaves the table as it was.
    bool loadFile(const QString &path);
    // The file the table would be saved to when it has been neither loaded nor saved.
    virtual QString proposedFile() const = 0;

    MapDocument &m_document;
    FileFollower &m_follower;
    Prompts &m_prompts;
    FileDialogState &m_open;
};
