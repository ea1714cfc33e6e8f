#pragma once
// The game library's class records, linked into the class registry in the game's fixed order.
// A class that joins the game adds its record at its place in the table (GameClasses.cpp).

void RegisterGameClasses();
