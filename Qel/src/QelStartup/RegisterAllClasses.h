#pragma once
// The program's fixed registration order. The entry calls RegisterAllUnits and RegisterAllClasses
// before it configures the event log and starts the engine base; every library of the program has
// its place in the two tables, and the order decides the order in which units start and in which
// classes reach the class registry (the last class registered heads its pending list).

// Lists the libraries' units with their modules, in the unit order: "XLandscape", "XBase", "XApp",
// "XMath", "XCtr", "XS" ... Libraries not yet in the program have no entry.
void RegisterAllUnits();

// Calls the libraries' class registration functions in the library order: tasks and services,
// the engine base, containers, input devices ... the platform layer's realms ... analytics.
// Libraries not yet in the program have no entry.
void RegisterAllClasses();
