<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu" sourcelanguage="en">
<context>
    <name>FileFollower</name>
    <message>
        <source>%1 has ended in the middle of a record for %2 seconds, as if another program were still writing it, so it was not loaded again</source>
        <translation>A(z) %1 már %2 másodperce egy rekord közepén ér véget, mintha egy másik program még írná, ezért nem töltöttem be újra</translation>
    </message>
    <message>
        <source>The new version of %1 holds %2 objects where the table held %3; the map shows the file as it is now</source>
        <translation>A(z) %1 új változatában %2 objektum van, a táblázatban %3 volt; a térkép most ezt mutatja</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>A(z) %1 nincs meg</translation>
    </message>
    <message>
        <source>%1 ends in the middle of a record, as if another program were still writing it, so it is not shown</source>
        <translation>A(z) %1 egy rekord közepén ér véget, mintha egy másik program még írná, ezért nem jelenítem meg</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>A(z) %1 üres</translation>
    </message>
</context>
<context>
    <name>RecoveryKeeper</name>
    <message>
        <source>The unsaved work is kept again in %1, in case the editor stops</source>
        <translation>A nem mentett munka ismét megmarad itt, ha a szerkesztő leállna: %1</translation>
    </message>
    <message>
        <source>%1%2. No copy of the work in this window will be kept in case the editor stops, so save it often; after each save it is tried again</source>
        <translation>%1%2. Ha a szerkesztő leáll, az ablakban levő munkáról nem marad másolat, ezért mentsen gyakran; minden mentés után újra megpróbálom</translation>
    </message>
    <message>
        <source>There is no folder for the recovery file, so unsaved work is not kept</source>
        <translation>Nincs mappa a helyreállítási fájlnak, ezért a nem mentett munka nem marad meg</translation>
    </message>
    <message>
        <source>%1, so the unsaved work is kept in %2 instead</source>
        <translation>%1, ezért a nem mentett munka helyette itt marad meg: %2</translation>
    </message>
    <message>
        <source>The background copy of the unsaved work could not be written to %1: %2. The work in the window is as it was; save it to keep it</source>
        <translation>A nem mentett munka háttérmásolatát nem sikerült kiírni (%1): %2. Az ablakban levő munka változatlan; mentse, hogy megmaradjon</translation>
    </message>
    <message>
        <source>The background copy %1 is no longer needed, but it could not be removed: %2. Nothing is lost; the next start may offer it again</source>
        <translation>A(z) %1 háttérmásolatra már nincs szükség, de nem sikerült törölni: %2. Semmi sem veszett el; a következő indítás újra felajánlhatja</translation>
    </message>
    <message>
        <source>%1; it is kept as %2</source>
        <translation>%1; megmaradt ezen a néven: %2</translation>
    </message>
    <message>
        <source>%1; it stays where it is (%2)</source>
        <translation>%1; a helyén maradt (%2)</translation>
    </message>
    <message>
        <source>The recovery file %1 could not be read (%2); it stays where it is and is offered at the next start</source>
        <translation>A(z) %1 helyreállítási fájlt nem sikerült beolvasni (%2); a helyén marad, és a következő indításkor újra felajánlom</translation>
    </message>
</context>
<context>
    <name>fileio</name>
    <message>
        <source>&apos;%1&apos; is not a regular file, so it cannot hold a map</source>
        <translation>&apos;%1&apos; nem közönséges fájl, ezért nem lehet benne térkép</translation>
    </message>
    <message>
        <source>The file name &apos;%1&apos; may hold bytes that are not valid UTF-8, so it cannot be passed on unchanged</source>
        <translation>A(z) &apos;%1&apos; fájlnévben érvénytelen UTF-8 bájtok lehetnek, ezért nem adható tovább változatlanul</translation>
    </message>
    <message>
        <source>Saved, but the folder could not be synced: %1. A power cut may still undo the save.</source>
        <translation>Mentve, de a mappát nem sikerült a lemezre szinkronizálni: %1. Egy áramszünet még visszavonhatja a mentést.</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>a fájlrendszer csak olvasható</translation>
    </message>
    <message>
        <source>the file or a folder on its path does not exist</source>
        <translation>a fájl vagy az útvonalán egy mappa nem létezik</translation>
    </message>
    <message>
        <source>a folder stands in the file&apos;s place</source>
        <translation>a fájl helyén egy mappa áll</translation>
    </message>
    <message>
        <source>its path is a loop of symbolic links</source>
        <translation>az útvonala körbeérő szimbolikus hivatkozásokon át vezet</translation>
    </message>
    <message>
        <source>no space is left on the disk that holds the file</source>
        <translation>a fájlt tartó lemezen nem maradt hely</translation>
    </message>
    <message>
        <source>a device stands in the file&apos;s place</source>
        <translation>a fájl helyén egy eszköz áll</translation>
    </message>
    <message>
        <source>a pipe stands in the file&apos;s place</source>
        <translation>a fájl helyén egy csővezeték áll</translation>
    </message>
    <message>
        <source>a socket stands in the file&apos;s place</source>
        <translation>a fájl helyén egy socket áll</translation>
    </message>
</context>
<context>
    <name>mapfile</name>
    <message>
        <source>Row %1: %2</source>
        <translation>%1. sor: %2</translation>
    </message>
    <message>
        <source>%1 value %2 does not fit in the map file (0 to 65535)</source>
        <translation>a(z) %1 értéke, %2, nem fér el a térképfájlban (0 és 65535 között)</translation>
    </message>
    <message>
        <source>the name &apos;%1&apos; is neither a rock (&apos;szikla N&apos;) nor an e-cube (&apos;e-kocka N&apos;), so the map file has no kind for it</source>
        <translation>a(z) &apos;%1&apos; név se nem szikla (&apos;szikla N&apos;), se nem e-kocka (&apos;e-kocka N&apos;), ezért a térképfájlban nincs fajtája</translation>
    </message>
    <message>
        <source>the name &apos;%1&apos; goes on after its two-digit number, which the map file cannot hold</source>
        <translation>a(z) &apos;%1&apos; név a kétjegyű száma után folytatódik, ezt a térképfájl nem tudja tárolni</translation>
    </message>
    <message>
        <source>the rock number of &apos;%1&apos; does not fit in the map file (1 to %2)</source>
        <translation>a(z) &apos;%1&apos; szikla száma nem fér el a térképfájlban (1 és %2 között)</translation>
    </message>
    <message>
        <source>the e-cube number of &apos;%1&apos; does not fit in the map file (1 to %2)</source>
        <translation>a(z) &apos;%1&apos; e-kocka száma nem fér el a térképfájlban (1 és %2 között)</translation>
    </message>
    <message>
        <source>The map file holds more than %1 records; the table has room for %1 only</source>
        <translation>A térképfájlban több mint %1 rekord van; a táblázatban csak %1 fér el</translation>
    </message>
    <message>
        <source>Record %1 of the map file has t = %2, which names neither a rock (1 to 99) nor an e-cube (101 to 199)</source>
        <translation>A térképfájl %1. rekordjában t = %2, ez se nem szikla (1–99), se nem e-kocka (101–199)</translation>
    </message>
</context>
<context>
    <name>placing</name>
    <message>
        <source>The table is full: all %1 rows are in use, so no object can be added</source>
        <translation>A táblázat megtelt: mind a(z) %1 sor foglalt, ezért több objektum nem adható hozzá</translation>
    </message>
    <message>
        <source>The table already holds %1 rocks; the map file has room for rocks 1 to %2 only</source>
        <translation>A táblázatban már %1 szikla van; a térképfájlban csak az 1–%2. szikla fér el</translation>
    </message>
    <message>
        <source>The table already holds %1 e-cubes; the map file has room for e-cubes 1 to %2 only</source>
        <translation>A táblázatban már %1 e-kocka van; a térképfájlban csak az 1–%2. e-kocka fér el</translation>
    </message>
</context>
<context>
    <name>recovery</name>
    <message>
        <source>The unsaved work in %1 is locked by an editor on the host %2, for %3 minutes now, which cannot be checked from here, so it is not offered; it stays where it is. To take it over, save it in that editor and close it; if that editor no longer runs, remove %4</source>
        <translation>A(z) %1 nem mentett munkáját a(z) %2 gépen futó szerkesztő zárolja, %3 perce, amelyet innen nem lehet ellenőrizni, ezért nem ajánlom fel; a fájl a helyén marad. Átvételéhez mentse és zárja be azt a szerkesztőt; ha az már nem fut, törölje ezt: %4</translation>
    </message>
    <message>
        <source>The recovery file is damaged (%1), so it was not loaded</source>
        <translation>A helyreállítási fájl sérült (%1), ezért nem töltöttem be</translation>
    </message>
    <message>
        <source>a cell longer than the table takes</source>
        <translation>egy cella hosszabb annál, amit a táblázat befogad</translation>
    </message>
    <message>
        <source>not a recovery file of this version</source>
        <translation>nem ennek a változatnak a helyreállítási fájlja</translation>
    </message>
    <message>
        <source>%1 cells where the table has %2</source>
        <translation>%1 cella van benne, a táblázatban %2</translation>
    </message>
    <message>
        <source>the map file&apos;s bytes are not Base64</source>
        <translation>a térképfájl bájtjai nem Base64 kódolásúak</translation>
    </message>
    <message>
        <source>a cell that is not text</source>
        <translation>egy cella nem szöveg</translation>
    </message>
    <message>
        <source>The folder %1 for the recovery file cannot be made</source>
        <translation>A helyreállítási fájl mappája (%1) nem hozható létre</translation>
    </message>
    <message>
        <source>No recovery file can be taken in %1</source>
        <translation>Itt nem vehető használatba helyreállítási fájl: %1</translation>
    </message>
    <message>
        <source>Something other than a file of this program&apos;s stands in the place of the recovery file %1</source>
        <translation>A(z) %1 helyreállítási fájl helyén valami más áll, nem ennek a programnak a fájlja</translation>
    </message>
</context>
</TS>
