<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>TAqsViewer</name>
    <message numerus="yes">
        <source>%n recording(s) written to %1.</source>
        <translation>
            <numerusform>%n recording written to %1.</numerusform>
            <numerusform>%n recordings written to %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recording(s) could not be written; the first was %1.</source>
        <translation>
            <numerusform>%n recording could not be written: %1.</numerusform>
            <numerusform>%n recordings could not be written; the first was %1.</numerusform>
        </translation>
    </message>
</context>
</TS>
