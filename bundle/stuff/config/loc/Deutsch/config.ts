<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Initializing Environment...</source>
        <translation>Umgebung wird eingerichtet...</translation>
    </message>
    <message>
        <source>Loading Libraries...</source>
        <translation>Bibliotheken werden geladen...</translation>
    </message>
    <message>
        <source>Loading Translator ...</source>
        <translation>Übersetzung wird geladen ...</translation>
    </message>
    <message>
        <source>Loading Styles ...</source>
        <translation>Stile werden geladen ...</translation>
    </message>
    <message>
        <source>Set Color</source>
        <translation>Farbe festlegen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Dialogue</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Special FX</source>
        <translation>Spezialeffekte</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>You modified the current storyboard.
Do you want to save changes?</source>
        <translation>Sie haben das aktuelle Storyboard geändert.
Möchten Sie die Änderungen speichern?</translation>
    </message>
</context>
<context>
    <name>PencilTool</name>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Hardness:</source>
        <translation>Härte:</translation>
    </message>
</context>
<context>
    <name>PaintBrushTool</name>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>AirBrushTool</name>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>EraserTool</name>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>ArrowTool</name>
    <message>
        <source>Border:</source>
        <translation>Rand:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
</context>
<context>
    <name>CameraTool</name>
    <message>
        <source>Start Label:</source>
        <translation>Anfangsmarke:</translation>
    </message>
    <message>
        <source>End Label:</source>
        <translation>Endmarke:</translation>
    </message>
</context>
<context>
    <name>ColorChooser</name>
    <message>
        <source>Color 1 (Ctrl+1)</source>
        <translation>Farbe 1 (Strg+1)</translation>
    </message>
    <message>
        <source>Color 2 (Ctrl+2)</source>
        <translation>Farbe 2 (Strg+2)</translation>
    </message>
    <message>
        <source>Color 3 (Ctrl+3)</source>
        <translation>Farbe 3 (Strg+3)</translation>
    </message>
    <message>
        <source>Color 4 (Ctrl+4)</source>
        <translation>Farbe 4 (Strg+4)</translation>
    </message>
</context>
<context>
    <name>PresetChooser</name>
    <message>
        <source>Preset 1 (Ctrl+5)</source>
        <translation>Vorgabe 1 (Strg+5)</translation>
    </message>
    <message>
        <source>Preset 2 (Ctrl+6)</source>
        <translation>Vorgabe 2 (Strg+6)</translation>
    </message>
    <message>
        <source>Preset 3 (Ctrl+7)</source>
        <translation>Vorgabe 3 (Strg+7)</translation>
    </message>
    <message>
        <source>Preset 4 (Ctrl+8)</source>
        <translation>Vorgabe 4 (Strg+8)</translation>
    </message>
</context>
</TS>
