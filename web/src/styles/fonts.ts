// The three embedded variable font families, each split by script subset; the web build keeps
// their face rules in a style sheet of their own, loaded before the application's sheet.
import "@fontsource-variable/inter/wght.css";
import "@fontsource-variable/jetbrains-mono/wght.css";
import "@fontsource-variable/lora/wght.css";
import "@fontsource-variable/lora/wght-italic.css";
