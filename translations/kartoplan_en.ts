<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>BoardExport</name>
    <message>
        <source>Das Bild des Szenarios &quot;%1&quot; fehlt oder ist nicht lesbar: %2</source>
        <translation>The picture of the scenario &quot;%1&quot; is missing or unreadable: %2</translation>
    </message>
    <message>
        <source>Das Bild des Szenarios &quot;%1&quot; ist kein lesbares JPEG-Bild (%2): %3</source>
        <translation>The picture of the scenario &quot;%1&quot; is no readable JPEG picture (%2): %3</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; kann nicht gespeichert werden: %2</source>
        <translation>The file &quot;%1&quot; cannot be saved: %2</translation>
    </message>
    <message>
        <source>zu wenig Speicher</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>--phase %1: der Plan hat die Phasen 1 bis %2</source>
        <translation>--phase %1: the plan has the phases 1 to %2</translation>
    </message>
</context>
<context>
    <name>ChatInput</name>
    <message>
        <source>*** Du kannst im Moment nicht sprechen.</source>
        <translation>*** You cannot speak at the moment.</translation>
    </message>
</context>
<context>
    <name>CloseQuestion</name>
    <message>
        <source>Du hostest grade die Session. Wenn du das Programm beendest, werden alle Verbindungen getrennt. Möchtest du das Programm wirklich beenden?</source>
        <translation>You are hosting the session. If you quit the program, all connections are closed. Do you really want to quit?</translation>
    </message>
    <message>
        <source>Du bist grade mit einer Session verbunden. Möchtest du das Programm wirklich beenden?</source>
        <translation>You are connected to a session. Do you really want to quit?</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Kartoplan: Planungstafel für taktische Team-Sessions. Eröffnet eine Session über TCP oder tritt einer bei, zeigt die Szenario-Karte, Team-Positionen, Linien, Textmarkierungen und einen Chat.</source>
        <translation>Kartoplan: planning board for tactical team sessions. Hosts or joins a session over TCP, shows the scenario map, team positions, lines, text markers and a chat.</translation>
    </message>
    <message>
        <source>--join braucht ein Fenstersystem (DISPLAY oder WAYLAND_DISPLAY)</source>
        <translation>--join needs a window system (DISPLAY or WAYLAND_DISPLAY)</translation>
    </message>
    <message>
        <source>höchstens eine Datei, nicht %1</source>
        <translation>one file at most, not %1</translation>
    </message>
    <message>
        <source>--join öffnet keine Datei neben dem Link</source>
        <translation>--join opens no file besides the link</translation>
    </message>
    <message>
        <source>%1 nennt keine lokale Datei</source>
        <translation>%1 names no local file</translation>
    </message>
    <message>
        <source>Öffnet den Dialog zum Beitreten, ausgefüllt aus LINK (kartoplan://HOST:PORT, kartoplans://HOST:PORT?fp=FINGERABDRUCK oder HOST:PORT); eine Kopie, die auf diesem Bildschirm schon läuft, übernimmt ihn.</source>
        <translation>Opens the join dialog filled in from LINK (kartoplan://HOST:PORT, kartoplans://HOST:PORT?fp=FINGERPRINT or HOST:PORT); a copy already running on this screen takes it over.</translation>
    </message>
    <message>
        <source>Ein Plan (.kplan) zum Öffnen oder eine LogTrace (.ltr) zum Abspielen; auch eine file://-URL nennt eine Datei, ein kartoplan://- oder kartoplans://-Link wird wie mit --join beigetreten.</source>
        <translation>A plan (.kplan) to open or a LogTrace (.ltr) to replay; a file:// URL names a file too, a kartoplan:// or kartoplans:// link is joined as with --join.</translation>
    </message>
    <message>
        <source>%1 ist kein Ordner nur dieses Benutzers (Modus 0700, kein Link): Links und Dateien gehen nicht an eine laufende Kopie, diese Kopie nimmt keine an</source>
        <translation>%1 is no folder of this user&apos;s alone (mode 0700, no link): links and files do not go to a running copy, and this copy takes none</translation>
    </message>
    <message>
        <source>Nur eine Ausgabe auf einmal: --export-png, --export-gif, --export-pdf oder --export-html</source>
        <translation>One output at a time: --export-png, --export-gif, --export-pdf or --export-html</translation>
    </message>
    <message>
        <source>--%1 braucht den Plan oder die LogTrace, die es zeigen soll</source>
        <translation>--%1 needs the plan or the LogTrace to show</translation>
    </message>
    <message>
        <source>Schreibt die Karte von FILE (ein Plan oder eine LogTrace) als PNG-Bild und endet; von einem Plan mit Phasen die Phase, die --phase nennt.</source>
        <translation>Writes the map of FILE (a plan or a LogTrace) as a PNG picture and exits; of a plan with phases, the phase --phase names.</translation>
    </message>
    <message>
        <source>Die Phase N (ab 1) für --export-png; ohne: die erste.</source>
        <translation>The phase N (from 1) for --export-png; without it: the first.</translation>
    </message>
    <message>
        <source>Schreibt die Phasen des Plans FILE als animiertes GIF-Bild und endet.</source>
        <translation>Writes the phases of the plan FILE as an animated GIF picture and exits.</translation>
    </message>
    <message>
        <source>Schreibt die Phasen des Plans FILE als PDF-Dokument (A4 quer, ein Deckblatt und eine Seite je Phase) und endet.</source>
        <translation>Writes the phases of the plan FILE as a PDF document (A4 landscape, a cover and a page per phase) and exits.</translation>
    </message>
    <message>
        <source>Schreibt die Phasen des Plans FILE als eine Webseite, die alles in sich trägt, und endet.</source>
        <translation>Writes the phases of the plan FILE as one self-contained web page and exits.</translation>
    </message>
    <message>
        <source>Zeichnet in die PNG-, GIF-, PDF- und HTML-Ausgabe die Ortsnamen aus den Kartenangaben des Szenarios (NAME.kmap).</source>
        <translation>Draws the callouts of the scenario&apos;s facts (NAME.kmap) into the PNG, GIF, PDF and HTML output.</translation>
    </message>
</context>
<context>
    <name>EditHistory</name>
    <message>
        <source>Die Position</source>
        <translation>The position</translation>
    </message>
    <message>
        <source>Die Linie</source>
        <translation>The line</translation>
    </message>
    <message>
        <source>Die Textmarkierung</source>
        <translation>The text marker</translation>
    </message>
    <message>
        <source>*** Rückgängig übersprungen: %1 wurde inzwischen von anderen geändert.</source>
        <extracomment>%1 the item: &quot;Die Position&quot;, &quot;Die Linie&quot; or &quot;Die Textmarkierung&quot;.</extracomment>
        <translation>*** Undo skipped: %1 was changed by someone else meanwhile.</translation>
    </message>
    <message>
        <source>*** Wiederholen übersprungen: %1 wurde inzwischen von anderen geändert.</source>
        <translation>*** Redo skipped: %1 was changed by someone else meanwhile.</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FactsDownload</name>
    <message>
        <source>zu groß oder nicht in Base64</source>
        <translation>too large or not in Base64</translation>
    </message>
    <message>
        <source>*** Die Szenario-Angaben zu &quot;%1&quot; vom Host sind unbrauchbar: %2</source>
        <translation>*** The scenario facts of &quot;%1&quot; from the host are unusable: %2</translation>
    </message>
    <message>
        <source>*** Der Host hat die Szenario-Angaben zu &quot;%1&quot; abgelehnt.</source>
        <translation>*** The host refused the scenario facts of &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>FactsNotice</name>
    <message>
        <source>Die Szenario-Angaben %1.kmap werden nicht genutzt (%2); die Karte geht ohne sie.</source>
        <translation>The scenario facts %1.kmap are not used (%2); the map works without them.</translation>
    </message>
</context>
<context>
    <name>FailureLineLimiter</name>
    <message>
        <source>*** %1 weitere fehlerhafte Nachricht vom Host nicht angezeigt.</source>
        <translation>*** %1 more faulty message from the host not shown.</translation>
    </message>
    <message>
        <source>*** %1 weitere fehlerhafte Nachrichten vom Host nicht angezeigt.</source>
        <translation>*** %1 more faulty messages from the host not shown.</translation>
    </message>
</context>
<context>
    <name>HostAnnouncement</name>
    <message>
        <source>** %1 hat die Session betreten.</source>
        <translation>** %1 joined the session.</translation>
    </message>
    <message>
        <source>** %1 hat die Session verlassen</source>
        <translation>** %1 left the session</translation>
    </message>
    <message>
        <source>** %1 stellt %2 ruhig.</source>
        <translation>** %1 mutes %2.</translation>
    </message>
    <message>
        <source>** %1 macht %2 zum User.</source>
        <translation>** %1 makes %2 a user.</translation>
    </message>
    <message>
        <source>** %1 macht %2 zum Editor.</source>
        <translation>** %1 makes %2 an editor.</translation>
    </message>
    <message>
        <source>** %1 macht %2 zum Operator.</source>
        <translation>** %1 makes %2 an operator.</translation>
    </message>
    <message>
        <source>** %1 hat sich in %2 umbenannt.</source>
        <translation>** %1 is now called %2.</translation>
    </message>
    <message>
        <source>** %1 hat %2 gekickt.</source>
        <translation>** %1 kicked %2.</translation>
    </message>
    <message>
        <source>*** Das Passwort für diese Session war nicht korrekt!</source>
        <translation>*** The password for this session was not correct!</translation>
    </message>
    <message>
        <source>*** Die Anzahl der Positionen ist auf 16 beschränkt.</source>
        <translation>*** The number of positions is limited to 16.</translation>
    </message>
    <message>
        <source>*** Die Anzahl der Linien ist auf 20000 beschränkt.</source>
        <translation>*** The number of lines is limited to 20000.</translation>
    </message>
    <message>
        <source>*** Die Anzahl der Textmarkierungen ist auf 2000 beschränkt.</source>
        <translation>*** The number of text markers is limited to 2000.</translation>
    </message>
</context>
<context>
    <name>HostingIdentity</name>
    <message>
        <source>Das Zertifikat kann nicht in %1 angelegt werden (%2).</source>
        <translation>The certificate cannot be made in %1 (%2).</translation>
    </message>
    <message>
        <source>Das Zertifikat in %1 ist seit %2 abgelaufen.</source>
        <translation>The certificate in %1 expired on %2.</translation>
    </message>
    <message>
        <source>Das Zertifikat in %1 gilt erst ab %2.</source>
        <translation>The certificate in %1 is valid from %2 only.</translation>
    </message>
    <message>
        <source>Die Datei %1 ist kein verwendbares Zertifikat mit Schlüssel.</source>
        <translation>The file %1 is no usable certificate with its key.</translation>
    </message>
    <message>
        <source>Die verschlüsselte Session kann nicht eröffnet werden: %1</source>
        <translation>The encrypted session cannot be hosted: %1</translation>
    </message>
    <message>
        <source>Löschen Sie die Datei, damit ein neues Zertifikat entsteht (mit einem anderen Fingerabdruck).</source>
        <translation>Delete the file to have a new certificate made (with another fingerprint).</translation>
    </message>
</context>
<context>
    <name>JoinLink</name>
    <message>
        <source>Der Link ist zu lang: höchstens %1 Zeichen.</source>
        <translation>The link is too long: at most %1 characters.</translation>
    </message>
    <message>
        <source>Der Link enthält nach der Adresse noch einen Pfad.</source>
        <translation>The link holds a path after the address.</translation>
    </message>
    <message>
        <source>Der Link nennt keinen Host.</source>
        <translation>The link names no host.</translation>
    </message>
    <message>
        <source>Der Host im Link ist länger als 253 Zeichen.</source>
        <translation>The host in the link is longer than 253 characters.</translation>
    </message>
    <message>
        <source>Der Host im Link enthält ein Zeichen, das eine Adresse nicht enthalten darf (erlaubt sind Buchstaben, Ziffern, &quot;-&quot; und &quot;.&quot;).</source>
        <translation>The host in the link contains a character an address must not contain (letters, digits, &quot;-&quot; and &quot;.&quot; are allowed).</translation>
    </message>
    <message>
        <source>Die Portnummer im Link ist ungültig (erlaubt sind 1 bis 65535).</source>
        <translation>The port number in the link is invalid (1 to 65535 are allowed).</translation>
    </message>
    <message>
        <source>Der Link enthält nach &quot;?&quot; etwas anderes als den Fingerabdruck (fp=...).</source>
        <translation>The link holds something other than the fingerprint after &quot;?&quot; (fp=...).</translation>
    </message>
    <message>
        <source>Ein Fingerabdruck gehört nur zu einem Link mit kartoplans://.</source>
        <translation>A fingerprint belongs to a kartoplans:// link only.</translation>
    </message>
    <message>
        <source>Der Fingerabdruck im Link ist ungültig (erwartet sind 64 Hexadezimalziffern).</source>
        <translation>The fingerprint in the link is invalid (64 hexadecimal digits expected).</translation>
    </message>
    <message>
        <source>Der Link beginnt nicht mit kartoplan:// oder kartoplans://.</source>
        <translation>The link does not begin with kartoplan:// or kartoplans://.</translation>
    </message>
</context>
<context>
    <name>JpegEncoder</name>
    <message>
        <source>ungültige Bildgröße</source>
        <translation>invalid picture size</translation>
    </message>
    <message>
        <source>JPEG-Kodierung fehlgeschlagen (%1)</source>
        <translation>JPEG encoding failed (%1)</translation>
    </message>
</context>
<context>
    <name>JpegPicture</name>
    <message>
        <source>Datei ist unvollständig</source>
        <translation>file is incomplete</translation>
    </message>
    <message>
        <source>fehlerhafte JPEG-Daten (%1)</source>
        <translation>damaged JPEG data (%1)</translation>
    </message>
    <message>
        <source>keine JPEG-Datei</source>
        <translation>not a JPEG file</translation>
    </message>
    <message>
        <source>Bild zu groß (%1 x %2 Pixel)</source>
        <translation>picture too large (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>Datei kann nicht gelesen werden</source>
        <translation>file cannot be read</translation>
    </message>
    <message>
        <source>Datei ist leer</source>
        <translation>file is empty</translation>
    </message>
    <message>
        <source>Datei kann nicht geöffnet werden</source>
        <translation>file cannot be opened</translation>
    </message>
    <message>
        <source>Datei ist zu groß</source>
        <translation>file is too large</translation>
    </message>
    <message>
        <source>zu viele Bilddurchgänge (%1 bei %2 x %3 Pixeln)</source>
        <translation>too many picture scans (%1 at %2 x %3 pixels)</translation>
    </message>
</context>
<context>
    <name>KeyPicture</name>
    <message>
        <source>TASTE</source>
        <translation>KEY</translation>
    </message>
</context>
<context>
    <name>LogTrace</name>
    <message>
        <source>** LogTrace gestartet</source>
        <translation>** LogTrace started</translation>
    </message>
    <message>
        <source>** LogTrace beendet</source>
        <extracomment>A recording was stopped; &quot;*** LogTrace beendet&quot; is a replay that ended.</extracomment>
        <translation>** LogTrace stopped</translation>
    </message>
    <message>
        <source>*** LogTrace beendet</source>
        <extracomment>A replay came to its end; &quot;** LogTrace beendet&quot; is a recording that was stopped.</extracomment>
        <translation>*** LogTrace ended</translation>
    </message>
</context>
<context>
    <name>MeasurementText</name>
    <message>
        <source>%1 Pixel (keine Maßstabsangabe)</source>
        <translation>%1 pixels (no scale given)</translation>
    </message>
    <message>
        <source>%1 Einheiten · %2 s laufen · %3 s gehen</source>
        <translation>%1 units · %2 s running · %3 s walking</translation>
    </message>
    <message>
        <source>Weg: %1</source>
        <translation>Route: %1</translation>
    </message>
    <message>
        <source>Weg: %1 Einheiten · %2 s laufen</source>
        <translation>Route: %1 units · %2 s running</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>Bestätigen</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Warnung</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>PhaseInput</name>
    <message>
        <source>Steuerzeichen sind nicht erlaubt.</source>
        <translation>Control characters are not allowed.</translation>
    </message>
    <message>
        <source>Das Zeichen &quot;%1&quot; ist nicht erlaubt.</source>
        <translation>The character &quot;%1&quot; is not allowed.</translation>
    </message>
    <message>
        <source>Der Name ist zu lang: höchstens %1 Zeichen, hier %2.</source>
        <translation>The name is too long: at most %1 characters, here %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Rundenzeit: erwartet wird m:ss, von 0:00 bis 9:59, etwa 1:40.</source>
        <translation>&quot;%1&quot; is no round time: expected is m:ss, from 0:00 to 9:59, such as 1:40.</translation>
    </message>
    <message>
        <source>Die Notiz ist zu lang: höchstens %1 Zeichen, hier %2.</source>
        <translation>The note is too long: at most %1 characters, here %2.</translation>
    </message>
</context>
<context>
    <name>PlanFile</name>
    <message>
        <source>ein Feld ohne abschließendes &quot;&amp;&quot;</source>
        <translation>a field without a closing &quot;&amp;&quot;</translation>
    </message>
    <message>
        <source>%1 Felder erwartet</source>
        <translation>%1 fields expected</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Zahl</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>ein Szenario-Name länger als %1 Zeichen</source>
        <translation>a scenario name longer than %1 characters</translation>
    </message>
    <message>
        <source>ein Positionsname länger als %1 Zeichen</source>
        <translation>a position name longer than %1 characters</translation>
    </message>
    <message>
        <source>ein Text länger als %1 Zeichen</source>
        <translation>a text longer than %1 characters</translation>
    </message>
    <message>
        <source>ein Szenario-Name mit Steuerzeichen</source>
        <translation>a scenario name with control characters</translation>
    </message>
    <message>
        <source>ein Positionsname mit Steuerzeichen</source>
        <translation>a position name with control characters</translation>
    </message>
    <message>
        <source>ein Text mit Steuerzeichen</source>
        <translation>a text with control characters</translation>
    </message>
    <message>
        <source>unbekannte Linienart &quot;%1&quot;</source>
        <translation>unknown line kind &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unbekannter Eintrag &quot;%1&quot;</source>
        <translation>unknown entry &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ein zweites Szenario</source>
        <translation>a second scenario</translation>
    </message>
    <message>
        <source>kein gültiger Szenario-Name</source>
        <translation>not a valid scenario name</translation>
    </message>
    <message>
        <source>mehr als %1 Positionen</source>
        <translation>more than %1 positions</translation>
    </message>
    <message>
        <source>mehr als %1 Linien</source>
        <translation>more than %1 lines</translation>
    </message>
    <message>
        <source>mehr als %1 Textmarkierungen</source>
        <translation>more than %1 text markers</translation>
    </message>
    <message>
        <source>ein zweiter Zeiger</source>
        <translation>a second pointer</translation>
    </message>
    <message>
        <source>ein Phasenname länger als %1 Zeichen</source>
        <translation>a phase name longer than %1 characters</translation>
    </message>
    <message>
        <source>eine Notiz länger als %1 Zeichen</source>
        <translation>a note longer than %1 characters</translation>
    </message>
    <message>
        <source>ein Phasenname mit Steuerzeichen</source>
        <translation>a phase name with control characters</translation>
    </message>
    <message>
        <source>eine Notiz mit Steuerzeichen</source>
        <translation>a note with control characters</translation>
    </message>
    <message>
        <source>ein Eintrag vor der ersten Phase</source>
        <translation>an entry before the first phase</translation>
    </message>
    <message>
        <source>ein Szenario nach der ersten Phase</source>
        <translation>a scenario after the first phase</translation>
    </message>
    <message>
        <source>mehr als %1 Phasen</source>
        <translation>more than %1 phases</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Rundenzeit (m:ss)</source>
        <translation>&quot;%1&quot; is no round time (m:ss)</translation>
    </message>
    <message>
        <source>eine Notiz vor der ersten Phase</source>
        <translation>a note before the first phase</translation>
    </message>
    <message>
        <source>mehr als %1 Linien in allen Phasen</source>
        <translation>more than %1 lines in all phases</translation>
    </message>
    <message>
        <source>mehr als %1 Textmarkierungen in allen Phasen</source>
        <translation>more than %1 text markers in all phases</translation>
    </message>
</context>
<context>
    <name>PlanProblem</name>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; kann nicht geöffnet werden: %2</source>
        <translation>The plan &quot;%1&quot; cannot be opened: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Datei und kein Plan.</source>
        <translation>&quot;%1&quot; is neither a file nor a plan.</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; kann nicht gelesen werden: %2</source>
        <translation>The plan &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; ist größer als %2 MiB und wird nicht als Plan geöffnet.</source>
        <translation>The file &quot;%1&quot; is larger than %2 MiB and is not opened as a plan.</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; ist kein Kartoplan-Plan.</source>
        <translation>The file &quot;%1&quot; is not a Kartoplan plan.</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; hat die Version %2; diese Version von Kartoplan liest Pläne bis Version %3.</source>
        <translation>The plan &quot;%1&quot; has version %2; this version of Kartoplan reads plans up to version %3.</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; ist in Zeile %2 fehlerhaft: %3</source>
        <translation>The plan &quot;%1&quot; is damaged in line %2: %3</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; kann nicht gespeichert werden: %2</source>
        <translation>The plan &quot;%1&quot; cannot be saved: %2</translation>
    </message>
</context>
<context>
    <name>QtKeyring</name>
    <message>
        <source>kein D-Bus</source>
        <translation>no D-Bus</translation>
    </message>
</context>
<context>
    <name>RoundPdf</name>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Phasen: %1</source>
        <translation>Phases: %1</translation>
    </message>
</context>
<context>
    <name>SavedPasswords</name>
    <message>
        <source>gespeicherte Passwörter liegen verschlüsselt in einer Datei.</source>
        <translation>saved passwords are kept encrypted in a file.</translation>
    </message>
    <message>
        <source>*** Der Schlüsselbund antwortet nicht; %1</source>
        <translation>*** The keyring does not answer; %1</translation>
    </message>
    <message>
        <source>*** Der Schlüsselbund lehnt ab; %1</source>
        <translation>*** The keyring refuses; %1</translation>
    </message>
    <message>
        <source>*** Der Schlüsselbund lehnt ab (%1); %2</source>
        <translation>*** The keyring refuses (%1); %2</translation>
    </message>
</context>
<context>
    <name>ScalePicker</name>
    <message>
        <source>Der Maßstab %1 Einheiten je Pixel liegt nicht zwischen %2 und %3.</source>
        <translation>The scale of %1 units per pixel is not between %2 and %3.</translation>
    </message>
</context>
<context>
    <name>ScenarioChooser</name>
    <message>
        <source>Szenario auswählen</source>
        <translation>Choose scenario</translation>
    </message>
    <message>
        <source>Bilder (*.jpg *.jpeg *.png *.bmp *.webp)</source>
        <translation>Pictures (*.jpg *.jpeg *.png *.bmp *.webp)</translation>
    </message>
    <message>
        <source>Eigene Szenarios</source>
        <translation>Own scenarios</translation>
    </message>
    <message>
        <source>Installierte Szenarios</source>
        <translation>Installed scenarios</translation>
    </message>
</context>
<context>
    <name>ScenarioFacts</name>
    <message>
        <source>mehr als %1 Felder</source>
        <translation>more than %1 fields</translation>
    </message>
    <message>
        <source>ein Feld ohne abschließendes &quot;&amp;&quot;</source>
        <translation>a field without a closing &quot;&amp;&quot;</translation>
    </message>
    <message>
        <source>%1 Felder erwartet</source>
        <translation>%1 fields expected</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine Zahl</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>der Punkt %1, %2 liegt nicht auf der Karte</source>
        <translation>the point %1, %2 is not on the map</translation>
    </message>
    <message>
        <source>ein leerer Name</source>
        <translation>an empty name</translation>
    </message>
    <message>
        <source>ein Name länger als %1 Zeichen</source>
        <translation>a name longer than %1 characters</translation>
    </message>
    <message>
        <source>ein Name mit &quot;&amp;&quot; oder Steuerzeichen</source>
        <translation>a name with &quot;&amp;&quot; or control characters</translation>
    </message>
    <message>
        <source>ein Eintrag vor dem Bild-Hash</source>
        <translation>an entry before the picture&apos;s hash</translation>
    </message>
    <message>
        <source>kein Bild-Hash</source>
        <translation>no picture hash</translation>
    </message>
    <message>
        <source>unbekannter Eintrag &quot;%1&quot;</source>
        <translation>unknown entry &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ein zweiter Bild-Hash</source>
        <translation>a second picture hash</translation>
    </message>
    <message>
        <source>kein SHA-256 in Kleinbuchstaben-Hex</source>
        <translation>no SHA-256 in lower-case hex</translation>
    </message>
    <message>
        <source>ein zweiter Maßstab</source>
        <translation>a second scale</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist kein Maßstab wie 4.4</source>
        <translation>&quot;%1&quot; is no scale like 4.4</translation>
    </message>
    <message>
        <source>ein Maßstab außerhalb von %1 bis %2</source>
        <translation>a scale outside %1 to %2</translation>
    </message>
    <message>
        <source>unbekannte Granatenart &quot;%1&quot;</source>
        <translation>unknown utility kind &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ein zweiter Radius derselben Art</source>
        <translation>a second radius of the same kind</translation>
    </message>
    <message>
        <source>ein Radius außerhalb von 0 bis %1</source>
        <translation>a radius outside 0 to %1</translation>
    </message>
    <message>
        <source>mehr als %1 Ortsnamen</source>
        <translation>more than %1 callouts</translation>
    </message>
    <message>
        <source>ein Ortsname braucht einen Punkt oder 3 bis %1</source>
        <translation>a callout needs one point or 3 to %1</translation>
    </message>
    <message>
        <source>mehr als %1 Lineups</source>
        <translation>more than %1 lineups</translation>
    </message>
    <message>
        <source>keine geworfene Granatenart &quot;%1&quot;</source>
        <translation>no thrown utility kind &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unbekannte Wurfart &quot;%1&quot;</source>
        <translation>unknown way to throw &quot;%1&quot;</translation>
    </message>
    <message>
        <source>nicht vorhanden</source>
        <translation>not there</translation>
    </message>
    <message>
        <source>keine gewöhnliche Datei</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>größer als 256 KiB</source>
        <translation>larger than 256 KiB</translation>
    </message>
    <message>
        <source>keine Szenario-Angaben</source>
        <translation>not scenario facts</translation>
    </message>
    <message>
        <source>Version %1 ist neuer als dieses Programm</source>
        <translation>version %1 is newer than this program</translation>
    </message>
    <message>
        <source>sie gehören zu einem anderen Bild</source>
        <translation>they belong to another picture</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
</context>
<context>
    <name>ScenarioFactsCommand</name>
    <message>
        <source>Das Bild des Szenarios &quot;%1&quot; ist nicht lesbar.</source>
        <translation>The picture of the scenario &quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>Die Angaben zum Szenario &quot;%1&quot; können nicht gespeichert werden: %2.</source>
        <translation>The details of the scenario &quot;%1&quot; cannot be saved: %2.</translation>
    </message>
    <message>
        <source>** Angaben zum Szenario &quot;%1&quot; gespeichert.</source>
        <translation>** Details of the scenario &quot;%1&quot; saved.</translation>
    </message>
</context>
<context>
    <name>ScenarioImport</name>
    <message>
        <source>keine Datei</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>größer als %1 MiB</source>
        <translation>larger than %1 MiB</translation>
    </message>
    <message>
        <source>nicht zu öffnen (%1)</source>
        <translation>cannot be opened (%1)</translation>
    </message>
    <message>
        <source>kein PNG-, JPEG-, BMP- oder WebP-Bild</source>
        <translation>not a PNG, JPEG, BMP or WebP picture</translation>
    </message>
    <message>
        <source>ohne lesbare Bildgröße</source>
        <translation>without a readable picture size</translation>
    </message>
    <message>
        <source>mit %1 × %2 Pixeln zu groß (höchstens %3 Millionen Pixel)</source>
        <translation>too large at %1 × %2 pixels (at most %3 million pixels)</translation>
    </message>
    <message>
        <source>nicht lesbar (%1)</source>
        <translation>unreadable (%1)</translation>
    </message>
    <message>
        <source>der Name ist kein gültiger Szenarioname</source>
        <translation>the name is not a valid scenario name</translation>
    </message>
    <message>
        <source>der Ordner &quot;%1&quot; kann nicht angelegt werden (%2)</source>
        <translation>the folder &quot;%1&quot; cannot be created (%2)</translation>
    </message>
</context>
<context>
    <name>ScenarioName</name>
    <message>
        <source>Der Name &quot;%1&quot; enthält ein Steuerzeichen oder ein Zeichen, das Windows-1252 nicht kennt.</source>
        <translation>The name &quot;%1&quot; contains a control character or a character that Windows-1252 does not know.</translation>
    </message>
    <message>
        <source>Das Szenario braucht einen Namen.</source>
        <translation>The scenario needs a name.</translation>
    </message>
    <message>
        <source>Der Name &quot;%1&quot; ist länger als %2 Zeichen.</source>
        <translation>The name &quot;%1&quot; is longer than %2 characters.</translation>
    </message>
    <message>
        <source>Der Name &quot;%1&quot; enthält eines der Zeichen \ / : &amp;.</source>
        <translation>The name &quot;%1&quot; contains one of the characters \ / : &amp;.</translation>
    </message>
    <message>
        <source>Der Name &quot;%1&quot; beginnt mit einem Punkt.</source>
        <translation>The name &quot;%1&quot; begins with a dot.</translation>
    </message>
</context>
<context>
    <name>SceneImport</name>
    <message>
        <source>Bild als Szenario importieren</source>
        <translation>Import a picture as a scenario</translation>
    </message>
    <message>
        <source>Bilder (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message>
        <source>Das Bild &quot;%1&quot; kann nicht als Szenario importiert werden: %2.</source>
        <translation>The picture &quot;%1&quot; cannot be imported as a scenario: %2.</translation>
    </message>
    <message>
        <source>Das Szenario &quot;%1&quot; gibt es schon. Ersetzen?</source>
        <translation>The scenario &quot;%1&quot; exists already. Replace it?</translation>
    </message>
    <message>
        <source>Das Szenario &quot;%1&quot; kann nicht gespeichert werden: %2.</source>
        <translation>The scenario &quot;%1&quot; cannot be saved: %2.</translation>
    </message>
    <message>
        <source>** Szenario &quot;%1&quot; importiert.</source>
        <translation>** Scenario &quot;%1&quot; imported.</translation>
    </message>
    <message>
        <source>Der Maßstab des Szenarios &quot;%1&quot; kann nicht gespeichert werden: %2.</source>
        <translation>The scale of the scenario &quot;%1&quot; cannot be saved: %2.</translation>
    </message>
</context>
<context>
    <name>ServerMessageDispatcher</name>
    <message>
        <source>** Lade Szenario &quot;%1&quot; ...</source>
        <translation>** Loading scenario &quot;%1&quot; ...</translation>
    </message>
    <message>
        <source>*** Szenario-Datei nicht gefunden.</source>
        <translation>*** Scenario file not found.</translation>
    </message>
    <message>
        <source>*** Szenario-Datei &quot;%1.jpg&quot; ist kein lesbares Bild: %2</source>
        <extracomment>%1 the scenario&apos;s name, %2 why its picture cannot be decoded.</extracomment>
        <translation>*** Scenario file &quot;%1.jpg&quot; is not a readable picture: %2</translation>
    </message>
    <message>
        <source>*** %1 Position vom Host nicht angezeigt: mehr als %2 Positionen.</source>
        <translation>*** %1 position from the host not shown: more than %2 positions.</translation>
    </message>
    <message>
        <source>*** %1 Positionen vom Host nicht angezeigt: mehr als %2 Positionen.</source>
        <translation>*** %1 positions from the host not shown: more than %2 positions.</translation>
    </message>
    <message>
        <source>Fehlerhafte Nachricht vom Host (%1): %2 ist keine Zahl.</source>
        <extracomment>%1 the message&apos;s command word, %2 the field, quoted.</extracomment>
        <translation>Faulty message from the host (%1): %2 is not a number.</translation>
    </message>
</context>
<context>
    <name>SessionFields</name>
    <message>
        <source>Sie haben keinen Usernamen angegeben!</source>
        <translation>You have not given a user name!</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden.</source>
        <translation>The settings could not be saved.</translation>
    </message>
    <message>
        <source>Unbenannt</source>
        <translation>Unnamed</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Szenario importieren...</source>
        <translation>Import scenario...</translation>
    </message>
    <message>
        <source>Link kopieren</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>Plan öffnen...</source>
        <translation>Open plan...</translation>
    </message>
    <message>
        <source>Plan öffnen</source>
        <translation>Open plan</translation>
    </message>
    <message>
        <source>Plan speichern...</source>
        <translation>Save plan...</translation>
    </message>
    <message>
        <source>Plan speichern</source>
        <translation>Save plan</translation>
    </message>
    <message>
        <source>Plan schließen</source>
        <translation>Close plan</translation>
    </message>
    <message>
        <source>Karte als Bild speichern...</source>
        <translation>Save map as picture...</translation>
    </message>
    <message>
        <source>Karte kopieren</source>
        <translation>Copy map</translation>
    </message>
    <message>
        <source>Vergrößern</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Verkleinern</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Originalgröße (100 %)</source>
        <translation>Actual size (100 %)</translation>
    </message>
    <message>
        <source>An Fenster anpassen</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>Schritt als Plan speichern...</source>
        <translation>Save step as plan...</translation>
    </message>
    <message>
        <source>Schritt als Bild speichern...</source>
        <translation>Save step as picture...</translation>
    </message>
    <message>
        <source>Bei neuen Nachrichten aufmerksam machen</source>
        <translation>Call attention to new messages</translation>
    </message>
    <message>
        <source>Dem Zeiger folgen</source>
        <translation>Follow the pointer</translation>
    </message>
    <message>
        <source>Karte am Ende behalten</source>
        <translation>Keep the map at the end</translation>
    </message>
    <message>
        <source>Neue Session eröffnen...</source>
        <translation>Host new session...</translation>
    </message>
    <message>
        <source>Neue Session eröffnen</source>
        <translation>Host new session</translation>
    </message>
    <message>
        <source>Szenario laden...</source>
        <translation>Load scenario...</translation>
    </message>
    <message>
        <source>Szenario öffnen</source>
        <translation>Open scenario</translation>
    </message>
    <message>
        <source>Session beenden</source>
        <translation>End session</translation>
    </message>
    <message>
        <source>Session beitreten...</source>
        <translation>Join session...</translation>
    </message>
    <message>
        <source>Session beitreten</source>
        <translation>Join session</translation>
    </message>
    <message>
        <source>Session verlassen</source>
        <translation>Leave session</translation>
    </message>
    <message>
        <source>Programm beenden</source>
        <translation>Quit program</translation>
    </message>
    <message>
        <source>Letzte Linie löschen</source>
        <translation>Delete last line</translation>
    </message>
    <message>
        <source>Letzte Textmarkierung löschen</source>
        <translation>Delete last text marker</translation>
    </message>
    <message>
        <source>Alle Linien löschen</source>
        <translation>Delete all lines</translation>
    </message>
    <message>
        <source>Alle Textmarkierungen löschen</source>
        <translation>Delete all text markers</translation>
    </message>
    <message>
        <source>Alles löschen</source>
        <translation>Delete everything</translation>
    </message>
    <message>
        <source>LogTrace öffnen...</source>
        <translation>Open LogTrace...</translation>
    </message>
    <message>
        <source>LogTrace öffnen</source>
        <translation>Open LogTrace</translation>
    </message>
    <message>
        <source>LogTrace starten</source>
        <translation>Start LogTrace</translation>
    </message>
    <message>
        <source>LogTrace beenden</source>
        <translation>Stop LogTrace</translation>
    </message>
    <message>
        <source>LogTrace AutoPlay</source>
        <translation>LogTrace AutoPlay</translation>
    </message>
    <message>
        <source>Chat-Sound</source>
        <translation>Chat sound</translation>
    </message>
    <message>
        <source>Map-Sound</source>
        <translation>Map sound</translation>
    </message>
    <message>
        <source>Linien anzeigen</source>
        <translation>Show lines</translation>
    </message>
    <message>
        <source>Positionen anzeigen</source>
        <translation>Show positions</translation>
    </message>
    <message>
        <source>Textmarkierungen anzeigen</source>
        <translation>Show text markers</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>LogTrace</source>
        <translation>LogTrace</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Zeigen</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Linie</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Blau = Wegrichtung</source>
        <translation>Blue = route</translation>
    </message>
    <message>
        <source>Grün = Bewegungslinie (Strafen)</source>
        <translation>Green = movement line (strafing)</translation>
    </message>
    <message>
        <source>Lila = Smoke Granate</source>
        <translation>Purple = smoke grenade</translation>
    </message>
    <message>
        <source>Rot = HE Granate</source>
        <translation>Red = HE grenade</translation>
    </message>
    <message>
        <source>Weis = Flash Granate</source>
        <translation>White = flash grenade</translation>
    </message>
    <message>
        <source>Gelb = Sichtrichtung</source>
        <translation>Yellow = line of sight</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Kick</source>
        <translation>Kick</translation>
    </message>
    <message>
        <source>Rückgängig</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Auswahl löschen</source>
        <translation>Delete selection</translation>
    </message>
    <message>
        <source>Vorherige Phase</source>
        <translation>Previous phase</translation>
    </message>
    <message>
        <source>Nächste Phase</source>
        <translation>Next phase</translation>
    </message>
    <message>
        <source>Phase hinzufügen</source>
        <translation>Add phase</translation>
    </message>
    <message>
        <source>Umbenennen...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Rundenzeit...</source>
        <translation>Round time...</translation>
    </message>
    <message>
        <source>Notiz...</source>
        <translation>Note...</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Abspielen</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Phasen animieren</source>
        <translation>Animate phases</translation>
    </message>
    <message>
        <source>Phasen</source>
        <translation>Phases</translation>
    </message>
    <message>
        <source>Plan exportieren...</source>
        <translation>Export plan...</translation>
    </message>
    <message>
        <source>Ortsnamen</source>
        <translation>Callouts</translation>
    </message>
    <message>
        <source>Messen</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Szenario-Angaben...</source>
        <translation>Scenario details...</translation>
    </message>
</context>
<context>
    <name>TraceDialogs</name>
    <message>
        <source>Szenario auswählen</source>
        <translation>Choose scenario</translation>
    </message>
</context>
<context>
    <name>TraceProblem</name>
    <message>
        <source>&quot;%1&quot; ist keine Datei, die sich abspielen lässt.</source>
        <translation>&quot;%1&quot; is not a file that can be replayed.</translation>
    </message>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Die LogTrace-Datei &quot;%1&quot; kann nicht angelegt werden: %2</source>
        <translation>The LogTrace file &quot;%1&quot; cannot be created: %2</translation>
    </message>
    <message>
        <source>In die LogTrace-Datei &quot;%1&quot; kann nicht geschrieben werden: %2
Die Aufzeichnung wurde beendet.</source>
        <translation>The LogTrace file &quot;%1&quot; cannot be written: %2
The recording has ended.</translation>
    </message>
    <message>
        <source>Die LogTrace-Datei &quot;%1&quot; ist unvollständig: %2</source>
        <translation>The LogTrace file &quot;%1&quot; is incomplete: %2</translation>
    </message>
    <message>
        <source>Die LogTrace-Datei &quot;%1&quot; kann nicht gelesen werden: %2</source>
        <translation>The LogTrace file &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>Die LogTrace-Datei &quot;%1&quot; enthält eine Zeile von mehr als %2 MiB; die Wiedergabe endet dort.</source>
        <translation>The LogTrace file &quot;%1&quot; holds a line of more than %2 MiB; the replay ends there.</translation>
    </message>
    <message>
        <source>Die LogTrace-Datei &quot;%1&quot; ist größer als %2 MiB und wird nicht als Plan geöffnet.</source>
        <translation>The LogTrace file &quot;%1&quot; is larger than %2 MiB and is not opened as a plan.</translation>
    </message>
    <message>
        <source>Die Wiedergabe von &quot;%1&quot; endet an einer fehlerhaften Zeile: %2</source>
        <translation>The replay of &quot;%1&quot; ends at a damaged line: %2</translation>
    </message>
</context>
<context>
    <name>UtilityData</name>
    <message>
        <source>Die Datei utility.txt ist fehlerhaft (%1), es gelten die mitgelieferten Werte.</source>
        <translation>The file utility.txt is faulty (%1); the shipped values apply.</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>größer als %1 Bytes</source>
        <translation>larger than %1 bytes</translation>
    </message>
    <message>
        <source>keine gültige Geschwindigkeit</source>
        <translation>no valid speed</translation>
    </message>
    <message>
        <source>ein zweites Mal</source>
        <translation>given twice</translation>
    </message>
    <message>
        <source>keine Granatenart</source>
        <translation>no utility kind</translation>
    </message>
    <message>
        <source>kein gültiger Dateiname</source>
        <translation>no valid file name</translation>
    </message>
    <message>
        <source>unbekannter Eintrag</source>
        <translation>unknown entry</translation>
    </message>
    <message>
        <source>nicht vorhanden</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>nicht lesbar</source>
        <translation>unreadable</translation>
    </message>
</context>
<context>
    <name>UtilityKind</name>
    <message>
        <source>Rauch</source>
        <translation>Smoke</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Flash</translation>
    </message>
    <message>
        <source>HE</source>
        <translation>HE</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>Köder</source>
        <translation>Decoy</translation>
    </message>
    <message>
        <source>Bombe</source>
        <translation>Bomb</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>dort ist ein Ordner, keine gewöhnliche Datei; er bleibt, wie er ist</source>
        <translation>there is a folder, not a regular file; it is left as it is</translation>
    </message>
    <message>
        <source>dort ist eine benannte Pipe, keine gewöhnliche Datei; sie bleibt, wie sie ist</source>
        <translation>there is a named pipe, not a regular file; it is left as it is</translation>
    </message>
    <message>
        <source>dort ist ein Socket, keine gewöhnliche Datei; er bleibt, wie er ist</source>
        <translation>there is a socket, not a regular file; it is left as it is</translation>
    </message>
    <message>
        <source>dort ist eine Gerätedatei, keine gewöhnliche Datei; sie bleibt, wie sie ist</source>
        <translation>there is a device, not a regular file; it is left as it is</translation>
    </message>
    <message>
        <source>dort ist ein symbolischer Link eines anderen Benutzers; er bleibt, wie er ist</source>
        <translation>there is a symbolic link of another user; it is left as it is</translation>
    </message>
</context>
<context>
    <name>kartoplan::ExampleRoundEntry</name>
    <message>
        <source>Beispielrunde öffnen</source>
        <translation>Open example round</translation>
    </message>
    <message>
        <source>Eine Runde auf de_dust in vier Phasen, zum Ausprobieren</source>
        <translation>A round on de_dust in four phases, to try out</translation>
    </message>
</context>
<context>
    <name>kartoplan::ExportCommand</name>
    <message>
        <source>PNG-Bild der aktuellen Phase (*.png)</source>
        <translation>PNG picture of the current phase (*.png)</translation>
    </message>
    <message>
        <source>Animiertes GIF-Bild (*.gif)</source>
        <translation>Animated GIF picture (*.gif)</translation>
    </message>
    <message>
        <source>PDF-Dokument (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Webseite (*.html *.htm)</source>
        <translation>Web page (*.html *.htm)</translation>
    </message>
    <message>
        <source>Plan exportieren</source>
        <translation>Export plan</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: die Endung sagt nicht, was geschrieben werden soll (.png, .gif, .pdf oder .html)</source>
        <translation>&quot;%1&quot;: the extension does not say what to write (.png, .gif, .pdf or .html)</translation>
    </message>
    <message>
        <source>** Plan exportiert: %1</source>
        <translation>** Plan exported: %1</translation>
    </message>
</context>
<context>
    <name>kartoplan::LanguageMenu</name>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Wie das System</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>Die Einstellung &quot;%1&quot; konnte nicht gespeichert werden.</source>
        <translation>The setting &quot;%1&quot; could not be saved.</translation>
    </message>
    <message>
        <source>** Die gewählte Sprache gilt ab dem nächsten Start des Programms.</source>
        <translation>** The chosen language applies from the next start of the program.</translation>
    </message>
</context>
<context>
    <name>kartoplan::PhaseCommands</name>
    <message>
        <source>Name der Phase (höchstens %1 Zeichen; leer: &quot;Phase N&quot;):</source>
        <translation>Name of the phase (at most %1 characters; empty: &quot;Phase N&quot;):</translation>
    </message>
    <message>
        <source>Rundenzeit (m:ss, etwa 1:40; leer: keine):</source>
        <translation>Round time (m:ss, such as 1:40; empty: none):</translation>
    </message>
    <message>
        <source>Notiz (höchstens %1 Zeichen):</source>
        <translation>Note (at most %1 characters):</translation>
    </message>
    <message>
        <source>Eine Runde hat höchstens %1 Phasen.</source>
        <translation>A round has at most %1 phases.</translation>
    </message>
    <message>
        <source>Phase umbenennen: %1</source>
        <translation>Rename phase: %1</translation>
    </message>
    <message>
        <source>Rundenzeit: %1</source>
        <translation>Round time: %1</translation>
    </message>
    <message>
        <source>Notiz: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>Phase &quot;%1&quot; löschen? Ihre Positionen, Linien, Textmarkierungen und ihre Notiz gehen verloren.</source>
        <translation>Delete phase &quot;%1&quot;? Its positions, lines, text markers and its note are lost.</translation>
    </message>
</context>
<context>
    <name>kartoplan::PhaseStrip</name>
    <message>
        <source>Phase hinzufügen</source>
        <translation>Add phase</translation>
    </message>
    <message>
        <source>Abspielen</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Umbenennen...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Rundenzeit...</source>
        <translation>Round time...</translation>
    </message>
    <message>
        <source>Notiz...</source>
        <translation>Note...</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>kartoplan::PictureNotices</name>
    <message>
        <source>größer als 4 MiB</source>
        <translation>larger than 4 MiB</translation>
    </message>
    <message>
        <source>kein gültiges Base64</source>
        <translation>no valid Base64</translation>
    </message>
    <message>
        <source>die Prüfsumme stimmt nicht</source>
        <translation>the checksum does not match</translation>
    </message>
    <message>
        <source>kein lesbares JPEG (%1)</source>
        <translation>no readable JPEG (%1)</translation>
    </message>
    <message>
        <source>Karte &quot;%1&quot; wird übertragen ... %2</source>
        <translation>Map &quot;%1&quot; is being transferred ... %2</translation>
    </message>
    <message>
        <source>Karte &quot;%1&quot; wird an den Host übertragen ...</source>
        <translation>Map &quot;%1&quot; is being sent to the host ...</translation>
    </message>
    <message>
        <source>Karte &quot;%1&quot; wird an den Host übertragen ... %2 von %3</source>
        <translation>Map &quot;%1&quot; is being sent to the host ... %2 of %3</translation>
    </message>
    <message>
        <source>*** Szenario &quot;%1&quot; vom Host gezeigt, aber nicht gespeichert: %2</source>
        <translation>*** Scenario &quot;%1&quot; from the host shown, but not saved: %2</translation>
    </message>
    <message>
        <source>** Szenario &quot;%1&quot; vom Host übernommen.</source>
        <translation>** Scenario &quot;%1&quot; taken from the host.</translation>
    </message>
    <message>
        <source>*** Der Host hat kein Bild des Szenarios &quot;%1&quot;.</source>
        <translation>*** The host has no picture of the scenario &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>*** Das Bild des Szenarios &quot;%1&quot; vom Host ist abgelehnt: %2</source>
        <translation>*** The picture of the scenario &quot;%1&quot; from the host is refused: %2</translation>
    </message>
    <message>
        <source>** Szenario &quot;%1&quot; aus der Aufzeichnung gezeigt (nur für diese Wiedergabe).</source>
        <translation>** Scenario &quot;%1&quot; shown from the recording (for this replay only).</translation>
    </message>
    <message>
        <source>** Szenario &quot;%1&quot; an den Host übertragen.</source>
        <translation>** Scenario &quot;%1&quot; sent to the host.</translation>
    </message>
    <message>
        <source>*** Der Host nimmt das Bild von &quot;%1&quot; nicht an.</source>
        <translation>*** The host does not accept the picture of &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>*** Der Host nimmt gerade keine weiteren Bilder an (&quot;%1&quot;).</source>
        <translation>*** The host takes no further pictures at the moment (&quot;%1&quot;).</translation>
    </message>
    <message>
        <source>*** Der Host meldet das Bild von &quot;%1&quot; als fehlerhaft.</source>
        <translation>*** The host reports the picture of &quot;%1&quot; as damaged.</translation>
    </message>
    <message>
        <source>*** Der Host antwortet nicht auf das Bild von &quot;%1&quot;.</source>
        <translation>*** The host does not answer to the picture of &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>kartoplan::PlanCommands</name>
    <message>
        <source>Plan öffnen</source>
        <translation>Open plan</translation>
    </message>
    <message>
        <source>Pläne und LogTraces (*.kplan *.ltr);;Pläne (*.kplan);;LogTraces (*.ltr)</source>
        <translation>Plans and LogTraces (*.kplan *.ltr);;Plans (*.kplan);;LogTraces (*.ltr)</translation>
    </message>
    <message>
        <source>Plan speichern</source>
        <translation>Save plan</translation>
    </message>
    <message>
        <source>Pläne (*.kplan)</source>
        <translation>Plans (*.kplan)</translation>
    </message>
    <message>
        <source>Karte als Bild speichern</source>
        <translation>Save map as picture</translation>
    </message>
    <message>
        <source>PNG-Bilder (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>Ohne Editierrecht kann ein Plan nur ohne Session geöffnet werden.</source>
        <translation>Without the edit right, a plan can only be opened outside a session.</translation>
    </message>
    <message>
        <source>Der Plan &quot;%1&quot; gehört zum Szenario &quot;%2&quot;. Ein Operator muss es zuerst laden.</source>
        <translation>The plan &quot;%1&quot; belongs to the scenario &quot;%2&quot;. An operator must load it first.</translation>
    </message>
    <message>
        <source>*** Das Bild des Szenarios &quot;%1&quot; fehlt; der Plan wird ohne es gezeigt.</source>
        <translation>*** The picture of the scenario &quot;%1&quot; is missing; the plan is shown without it.</translation>
    </message>
    <message>
        <source>** Plan &quot;%1&quot; ohne Session geöffnet. &quot;Plan schließen&quot; beendet ihn.</source>
        <translation>** Plan &quot;%1&quot; opened without a session. &quot;Close plan&quot; ends it.</translation>
    </message>
    <message>
        <source>** Plan geschlossen.</source>
        <translation>** Plan closed.</translation>
    </message>
    <message>
        <source>** Plan &quot;%1&quot; wird in die Session übertragen ...</source>
        <translation>** Plan &quot;%1&quot; is being sent into the session ...</translation>
    </message>
    <message numerus="yes">
        <source>*** %n Einträge des Plans werden nicht gesendet: mehr, als eine Session hält, oder zu lange Felder.</source>
        <translation>
            <numerusform>*** %n entry of the plan is not sent: more than a session holds, or too long fields.</numerusform>
            <numerusform>*** %n entries of the plan are not sent: more than a session holds, or too long fields.</numerusform>
        </translation>
    </message>
    <message>
        <source>** Plan &quot;%1&quot; übertragen.</source>
        <translation>** Plan &quot;%1&quot; sent.</translation>
    </message>
    <message>
        <source>*** Der Host hat den Plan &quot;%1&quot; nicht vollständig übernommen: keine Antwort nach %2 Sekunden.</source>
        <translation>*** The host has not taken the whole plan &quot;%1&quot;: no answer after %2 seconds.</translation>
    </message>
    <message>
        <source>** Plan gespeichert: %1</source>
        <translation>** Plan saved: %1</translation>
    </message>
    <message>
        <source>Das Bild &quot;%1&quot; kann nicht gespeichert werden: %2</source>
        <translation>The picture &quot;%1&quot; cannot be saved: %2</translation>
    </message>
    <message>
        <source>** Karte gespeichert: %1</source>
        <translation>** Map saved: %1</translation>
    </message>
    <message>
        <source>** Karte in die Zwischenablage kopiert.</source>
        <translation>** Map copied to the clipboard.</translation>
    </message>
    <message>
        <source>*** Der Host kennt keine Phasen: von den %1 Phasen des Plans wird nur die erste übertragen.</source>
        <translation>*** The host knows no phases: of the plan&apos;s %1 phases only the first is sent.</translation>
    </message>
    <message>
        <source>** Plan &quot;%1&quot; wird in die Session übertragen (%2 Phasen) ...</source>
        <translation>** Plan &quot;%1&quot; is being sent to the session (%2 phases) ...</translation>
    </message>
    <message>
        <source>*** Der Plan &quot;%1&quot; kann gerade nicht übertragen werden: zu viele Anfragen warten.</source>
        <translation>*** The plan &quot;%1&quot; cannot be sent right now: too many requests are waiting.</translation>
    </message>
</context>
<context>
    <name>kartoplan::PlayerBar</name>
    <message>
        <source>Schritt zurück</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>Anhalten / Abspielen</source>
        <translation>Pause / play</translation>
    </message>
    <message>
        <source>Schritt vor</source>
        <translation>Step forward</translation>
    </message>
    <message>
        <source>Wiedergabe beenden</source>
        <translation>End replay</translation>
    </message>
    <message>
        <source>Kapitel werden gelesen ... %1 %</source>
        <translation>Reading chapters ... %1 %</translation>
    </message>
    <message>
        <source>Schritt %1 von %2</source>
        <translation>Step %1 of %2</translation>
    </message>
    <message>
        <source> · Ende</source>
        <translation> · end</translation>
    </message>
</context>
<context>
    <name>kartoplan::ScaleDialog</name>
    <message>
        <source>Maßstab der Karte</source>
        <translation>Scale of the map</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Überspringen</source>
        <translation>Skip</translation>
    </message>
</context>
<context>
    <name>kartoplan::ScalePicker</name>
    <message>
        <source>Zwei Punkte auf dem Bild anklicken, deren Entfernung im Spiel bekannt ist, und die Entfernung eingeben.</source>
        <translation>Click two points on the picture whose distance in the game you know, and enter the distance.</translation>
    </message>
    <message>
        <source>Entfernung in Einheiten:</source>
        <translation>Distance in units:</translation>
    </message>
    <message>
        <source>%1 von 2 Punkten gewählt</source>
        <translation>%1 of 2 points chosen</translation>
    </message>
    <message>
        <source>%1 Pixel auf der Karte</source>
        <translation>%1 pixels on the map</translation>
    </message>
    <message>
        <source>Bitte zwei Punkte auf dem Bild anklicken.</source>
        <translation>Please click two points on the picture.</translation>
    </message>
    <message>
        <source>Die beiden Punkte liegen aufeinander.</source>
        <translation>The two points are the same.</translation>
    </message>
    <message>
        <source>Bitte die Entfernung zwischen den Punkten eingeben.</source>
        <translation>Please enter the distance between the points.</translation>
    </message>
</context>
<context>
    <name>kartoplan::ScenarioFactsDialog</name>
    <message>
        <source>Szenario-Angaben</source>
        <translation>Scenario details</translation>
    </message>
    <message>
        <source>Maßstab</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>kein Maßstab</source>
        <translation>no scale</translation>
    </message>
    <message>
        <source>Einheiten je Pixel:</source>
        <translation>Units per pixel:</translation>
    </message>
    <message>
        <source>Aus den Punkten übernehmen</source>
        <translation>Take from the points</translation>
    </message>
    <message>
        <source>Wirkungsradien in Einheiten</source>
        <translation>Area radii in units</translation>
    </message>
    <message>
        <source>Vorgabe: %1</source>
        <translation>Default: %1</translation>
    </message>
    <message>
        <source>Ortsnamen</source>
        <translation>Callouts</translation>
    </message>
    <message>
        <source>Doppelklick benennt um.</source>
        <translation>Double-click to rename.</translation>
    </message>
    <message>
        <source>Ortsnamen löschen</source>
        <translation>Delete callout</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Der Maßstab &quot;%1&quot; ist keine Zahl.</source>
        <translation>The scale &quot;%1&quot; is not a number.</translation>
    </message>
    <message>
        <source>Der Ortsname &quot;%1&quot; geht nicht: 1 bis %2 Zeichen, ohne &amp; und Steuerzeichen, nur Zeichen aus Windows-1252.</source>
        <translation>The callout &quot;%1&quot; cannot be used: 1 to %2 characters, no &amp; and no control characters, only characters of Windows-1252.</translation>
    </message>
    <message>
        <source>Ortsnamen am letzten Punkt hinzufügen</source>
        <translation>Add a callout at the last point</translation>
    </message>
    <message>
        <source>Bitte zuerst den Ort auf dem Bild anklicken.</source>
        <translation>Please click the place on the picture first.</translation>
    </message>
    <message>
        <source>Eine Karte hat höchstens %1 Ortsnamen.</source>
        <translation>A map has at most %1 callouts.</translation>
    </message>
    <message>
        <source>Neuer Ort</source>
        <translation>New place</translation>
    </message>
</context>
<context>
    <name>kartoplan::SessionController</name>
    <message>
        <source>Es ist keine Portnummer angegeben.</source>
        <translation>No port number is given.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ist keine gültige Portnummer.</source>
        <translation>&quot;%1&quot; is not a valid port number.</translation>
    </message>
    <message>
        <source>Der Port %1 liegt nicht zwischen 1 und 65535.</source>
        <translation>The port %1 is not between 1 and 65535.</translation>
    </message>
    <message>
        <source>*** Error during transfer!</source>
        <translation>*** Error during transfer!</translation>
    </message>
    <message>
        <source>Die Session kann nicht eröffnet werden: Port %1 ist belegt oder nicht verfügbar (%2).</source>
        <translation>The session cannot be hosted: port %1 is taken or not available (%2).</translation>
    </message>
    <message>
        <source>** Die Session wird im lokalen Netz nicht angezeigt: UDP-Port %1 ist nicht verfügbar (%2).</source>
        <translation>** The session is not shown on the local network: UDP port %1 is not available (%2).</translation>
    </message>
    <message>
        <source>*** Verbindungsaufbau abgebrochen.</source>
        <translation>*** Connecting cancelled.</translation>
    </message>
    <message>
        <source>Es besteht schon eine Verbindung zu einem Host.</source>
        <translation>There is a connection to a host already.</translation>
    </message>
    <message>
        <source>** Verbinde mit %1 ...</source>
        <translation>** Connecting to %1 ...</translation>
    </message>
    <message>
        <source>*** Verbindung beendet</source>
        <translation>*** Connection ended</translation>
    </message>
    <message>
        <source>*** Keine Verbindung zu %1: keine Antwort nach %2 Sekunden.</source>
        <translation>*** No connection to %1: no answer after %2 seconds.</translation>
    </message>
    <message>
        <source>*** %1 meldet sich nicht als Session-Host: keine Antwort nach %2 Sekunden.</source>
        <translation>*** %1 does not answer as a session host: no answer after %2 seconds.</translation>
    </message>
    <message>
        <source>*** Der Host %1 antwortet nicht mehr: Anmeldung nach %2 Sekunden nicht abgeschlossen.</source>
        <translation>*** The host %1 answers no more: login not completed after %2 seconds.</translation>
    </message>
    <message>
        <source>** Verbinde verschlüsselt mit %1 ...</source>
        <translation>** Connecting encrypted to %1 ...</translation>
    </message>
    <message>
        <source>*** %1 erwartet eine verschlüsselte Verbindung: mit &quot;Verschlüsselt&quot; oder einem Link mit kartoplans:// beitreten.</source>
        <translation>*** %1 expects an encrypted connection: join with &quot;Encrypted&quot; or a kartoplans:// link.</translation>
    </message>
    <message>
        <source>** Die Verbindung ist verschlüsselt (%1, %2). Fingerabdruck des Host-Zertifikats (SHA-256): %3</source>
        <translation>** The connection is encrypted (%1, %2). Fingerprint of the host certificate (SHA-256): %3</translation>
    </message>
    <message>
        <source>*** %1 erwartet eine unverschlüsselte Verbindung: ohne &quot;Verschlüsselt&quot; beitreten.</source>
        <translation>*** %1 expects an unencrypted connection: join without &quot;Encrypted&quot;.</translation>
    </message>
    <message>
        <source>*** Keine verschlüsselte Verbindung zu %1: %2</source>
        <translation>*** No encrypted connection to %1: %2</translation>
    </message>
    <message>
        <source>*** %1 zeigt ein anderes Zertifikat, als der Link nennt: Fingerabdruck %2 statt %3. Verbindung abgelehnt.</source>
        <translation>*** %1 shows another certificate than the link names: fingerprint %2 instead of %3. Connection refused.</translation>
    </message>
    <message>
        <source>*** Das Zertifikat von %1 hat sich geändert: bisher Fingerabdruck %2, jetzt %3. Verbindung abgelehnt.</source>
        <translation>*** The certificate of %1 has changed: fingerprint %2 before, %3 now. Connection refused.</translation>
    </message>
    <message>
        <source>** Das neue Zertifikat von %1 ersetzt das alte.</source>
        <translation>** The new certificate of %1 replaces the old one.</translation>
    </message>
    <message>
        <source>*** Das Zertifikat von %1 ist für %2 ausgestellt, nicht für %3. Verbindung abgelehnt.</source>
        <translation>*** The certificate of %1 is made out for %2, not for %3. Connection refused.</translation>
    </message>
    <message>
        <source>*** Das Zertifikat von %1 ist nicht gültig (%2). Verbindung abgelehnt.</source>
        <translation>*** The certificate of %1 is not valid (%2). Connection refused.</translation>
    </message>
    <message>
        <source>*** Dem Zertifikat von %1 wird nicht vertraut. Verbindung abgelehnt.</source>
        <translation>*** The certificate of %1 is not trusted. Connection refused.</translation>
    </message>
    <message>
        <source>** Dem Zertifikat von %1 wird von nun an vertraut.</source>
        <translation>** The certificate of %1 is trusted from now on.</translation>
    </message>
    <message>
        <source>*** Verbindung abgelehnt: an %1 läuft keine Session.</source>
        <translation>*** Connection refused: no session runs at %1.</translation>
    </message>
    <message>
        <source>*** Host nicht gefunden: die Adresse %1 ist unbekannt.</source>
        <translation>*** Host not found: the address %1 is unknown.</translation>
    </message>
    <message>
        <source>*** Netzwerkfehler: %1 ist nicht erreichbar.</source>
        <translation>*** Network error: %1 cannot be reached.</translation>
    </message>
    <message>
        <source>*** Zeitüberschreitung: %1 antwortet nicht.</source>
        <translation>*** Timed out: %1 does not answer.</translation>
    </message>
    <message>
        <source>*** TLS-Fehler: keine verschlüsselte Verbindung zu %1.</source>
        <translation>*** TLS error: no encrypted connection to %1.</translation>
    </message>
    <message>
        <source>*** Keine Verbindung zu %1: %2</source>
        <translation>*** No connection to %1: %2</translation>
    </message>
</context>
<context>
    <name>kartoplan::SessionWindow</name>
    <message>
        <source>gerade läuft eine LogTrace-Wiedergabe</source>
        <translation>a LogTrace replay is running</translation>
    </message>
    <message>
        <source>diese Kopie hostet gerade eine Session</source>
        <translation>this copy is hosting a session</translation>
    </message>
    <message>
        <source>diese Kopie ist schon mit einer Session verbunden</source>
        <translation>this copy is connected to a session already</translation>
    </message>
    <message>
        <source>ein Dialog ist noch offen</source>
        <translation>a dialog is still open</translation>
    </message>
    <message>
        <source>ein ungültiger Link</source>
        <translation>an invalid link</translation>
    </message>
    <message>
        <source>*** Link zum Beitreten erhalten (%1), aber %2.</source>
        <translation>*** Join link received (%1), but %2.</translation>
    </message>
    <message>
        <source>** Link kopiert: %1</source>
        <translation>** Link copied: %1</translation>
    </message>
    <message>
        <source>** Die Aufnahme hat mehr als %L1 Schritte: der Player springt nur bis dorthin, die Wiedergabe läuft bis zum Ende.</source>
        <translation>** The recording has more than %L1 steps: the player jumps only that far, the replay runs to the end.</translation>
    </message>
    <message>
        <source>** Die Session ist verschlüsselt (TLS). Fingerabdruck des Zertifikats (SHA-256): %1</source>
        <translation>** The session is encrypted (TLS). Fingerprint of the certificate (SHA-256): %1</translation>
    </message>
    <message>
        <source>Der Host %1 zeigt ein Zertifikat, das keine Zertifizierungsstelle bestätigt und das diese Kopie noch nicht kennt.

Fingerabdruck (SHA-256):
%2

Vergleichen Sie ihn mit dem, den der Host nennt. Diesem Zertifikat von nun an vertrauen?</source>
        <translation>The host %1 shows a certificate that no certificate authority vouches for and that this copy does not know yet.

Fingerprint (SHA-256):
%2

Compare it with the one the host gives. Trust this certificate from now on?</translation>
    </message>
    <message>
        <source>Das Zertifikat von %1 ist nicht mehr das, dem diese Kopie vertraut.

Bisher:
%2
Jetzt:
%3

Ein geändertes Zertifikat kann heißen, dass jemand die Verbindung mitliest. Nur wenn der Host sein Zertifikat wirklich erneuert hat: dem neuen Zertifikat statt dem alten vertrauen?</source>
        <translation>The certificate of %1 is no longer the one this copy trusts.

Before:
%2
Now:
%3

A changed certificate can mean that someone reads the connection. Only if the host really renewed its certificate: trust the new certificate instead of the old one?</translation>
    </message>
    <message>
        <source>Alles löschen? Alle Positionen, Linien und Textmarkierungen verschwinden für alle in der Session, und niemand kann es rückgängig machen.</source>
        <translation>Delete everything? All positions, lines and text markers disappear for everyone in the session, and nobody can undo it.</translation>
    </message>
    <message>
        <source>*** Datei zum Öffnen erhalten (%1), aber %2.</source>
        <translation>*** File to open received (%1), but %2.</translation>
    </message>
    <message>
        <source>Eigene Ansicht: %1 – Zurück zur Live-Ansicht</source>
        <translation>Own view: %1 – Back to the live view</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmHelp</name>
    <message>
        <source>Die Hilfeseite %1 wurde nicht gefunden oder ist keine Hilfeseite.</source>
        <translation>The help page %1 was not found or is not a help page.</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>What&apos;s new</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>Lizenz</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>© Kartoplan-Team – freie Software unter der GNU GPL, Version 3 oder später</source>
        <translation>© Kartoplan team – free software under the GNU GPL, version 3 or later</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmHostSession</name>
    <message>
        <source>Neue Session eröffnen</source>
        <translation>Host new session</translation>
    </message>
    <message>
        <source>Session-Name:</source>
        <translation>Session name:</translation>
    </message>
    <message>
        <source>Anderen Port verwenden:</source>
        <translation>Use another port:</translation>
    </message>
    <message>
        <source>Session-Passwort:</source>
        <translation>Session password:</translation>
    </message>
    <message>
        <source>User-Name:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sie haben keinen Session-Namen angegeben!</source>
        <translation>You have not given a session name!</translation>
    </message>
    <message>
        <source>Verschlüsselt</source>
        <translation>Encrypted</translation>
    </message>
    <message>
        <source>Die Session läuft über TLS, mit einem eigenen Zertifikat dieser Kopie; &quot;Link kopieren&quot; nennt seinen Fingerabdruck.</source>
        <translation>The session runs over TLS, with this copy&apos;s own certificate; &quot;Copy link&quot; names its fingerprint.</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmJoinSession</name>
    <message>
        <source>Session beitreten</source>
        <translation>Join session</translation>
    </message>
    <message>
        <source>Session-IP:</source>
        <translation>Session IP:</translation>
    </message>
    <message>
        <source>Zuletzt beigetretene Sessions</source>
        <translation>Sessions joined recently</translation>
    </message>
    <message>
        <source>Session-Passwort:</source>
        <translation>Session password:</translation>
    </message>
    <message>
        <source>User-Name:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Keine Suche im lokalen Netz (keine Suchadresse).</source>
        <translation>No search on the local network (no search address).</translation>
    </message>
    <message>
        <source>Im lokalen Netz gefunden:</source>
        <translation>Found on the local network:</translation>
    </message>
    <message>
        <source>Der Link ist nicht ganz verwendbar: %1</source>
        <translation>The link is not entirely usable: %1</translation>
    </message>
    <message>
        <source>Die Session verlangt ein Passwort.</source>
        <translation>The session asks for a password.</translation>
    </message>
    <message>
        <source>Sie haben keine Session-IP angegeben!</source>
        <translation>You have not given a session IP!</translation>
    </message>
    <message>
        <source>Verschlüsselt</source>
        <translation>Encrypted</translation>
    </message>
    <message>
        <source>Die Session läuft über TLS (ein Link mit kartoplans://).</source>
        <translation>The session runs over TLS (a kartoplans:// link).</translation>
    </message>
    <message>
        <source>Fingerabdruck des Host-Zertifikats aus dem Link (SHA-256): %1</source>
        <translation>Fingerprint of the host certificate from the link (SHA-256): %1</translation>
    </message>
    <message>
        <source>Die Session läuft über TLS.</source>
        <translation>The session runs over TLS.</translation>
    </message>
    <message numerus="yes">
        <source>%n Teilnehmer · verschlüsselt · %1</source>
        <translation>
            <numerusform>%n participant · encrypted · %1</numerusform>
            <numerusform>%n participants · encrypted · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n Teilnehmer · %1</source>
        <translation>
            <numerusform>%n participant · %1</numerusform>
            <numerusform>%n participants · %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmMain</name>
    <message>
        <source>Die Einstellung &quot;%1&quot; konnte nicht gespeichert werden.</source>
        <translation>The setting &quot;%1&quot; could not be saved.</translation>
    </message>
    <message>
        <source>Zuletzt verwendete Pläne</source>
        <translation>Recent plans</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmNewPos</name>
    <message>
        <source>Neue Position</source>
        <translation>New position</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Counter-Terrorist</source>
        <translation>Counter-Terrorist</translation>
    </message>
    <message>
        <source>Terrorist</source>
        <translation>Terrorist</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Du hast keinen Namen für diese Position vergeben.</source>
        <translation>You have not given this position a name.</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmSceneName</name>
    <message>
        <source>Szenario importieren</source>
        <translation>Import scenario</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kartoplan::TfrmText</name>
    <message>
        <source>Textmarkierung</source>
        <translation>Text marker</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Du hast keinen Text eingegeben.</source>
        <translation>You have not entered a text.</translation>
    </message>
</context>
</TS>
