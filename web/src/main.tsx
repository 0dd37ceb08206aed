import "./styles/fonts.ts";
import "./styles/index.css";
import { main, startPage } from "./app/index.ts";

startPage();
void main();
